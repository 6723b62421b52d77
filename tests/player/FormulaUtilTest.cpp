/*
 * Exercises the static player and level-table lookups of FormulaUtil, first from C++ and then from
 * the shared script state. Each test reads them with nothing registered, then loads a small level
 * table, registers a player whose level picks the row, and reads them again. The script test also
 * replaces one function and reads the result from both sides. The engine, the facade and the
 * script replacements outlive a single test, so the fixture clears them.
 */
#include <gtest/gtest.h>

#include "config/LocalDBMgr.h"
#include "config/StatusConfigTempProxy.h"
#include "config/UserTempProxy.h"
#include "core/AppReg.h"
#include "core/MvcFacade.h"
#include "engine/Engine.h"
#include "player/FormulaUtil.h"
#include "player/UserProxy.h"
#include "script/State.h"

namespace {

class FormulaUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        mvc::Facade::Instance().clear();
    }
    void TearDown() override {
        // A replacement sits outside the fixture; left in place, GetFreeConinsE would go on
        // answering 500 in later tests.
        script::clearHotfixes();
        engine::Engine::reset();
        mvc::Facade::Instance().clear();
    }
};

TEST_F(FormulaUtilTest, LooksUpThePlayerAndTheTablesWhenRead) {
    // With the facade just cleared there is no proxy to find, so the lookups answer null and the
    // amount falls back to 0.
    EXPECT_EQ(FormulaUtil::userInfo(), nullptr);
    EXPECT_EQ(FormulaUtil::levelTempData(), nullptr);
    EXPECT_EQ(FormulaUtil::StatusConfig(), nullptr);
    EXPECT_EQ(FormulaUtil::GetFreeConinsE(), 0);

    ASSERT_TRUE(LocalDB::LocalDBMgr::LoadXMLContent<LocalDB::UserTempProxy>(R"(<Root>
        <User><UserLevelId>1</UserLevelId><Exp>100</Exp></User>
        <User><UserLevelId>2</UserLevelId><Exp>250</Exp></User>
        <User><UserLevelId>3</UserLevelId><Exp>600</Exp></User></Root>)"));
    UserProxy* users = MVC::AppReg::Instance()->RegisterProxy<UserProxy>();
    users->UserInfo = UserVO{};
    // At level 2 of three rows the current row is 2, while the next and the highest row are both
    // 3.
    users->UserInfo->level = 2;
    EXPECT_EQ(FormulaUtil::userProxy(), users);
    EXPECT_EQ(FormulaUtil::userInfo()->level, 2);
    ASSERT_NE(FormulaUtil::levelTempData(), nullptr);
    EXPECT_EQ(FormulaUtil::levelTempData()->UserLevelId, 2);
    EXPECT_EQ(FormulaUtil::nextLevelTempData()->UserLevelId, 3);
    EXPECT_EQ(FormulaUtil::maxLevelTempData()->UserLevelId, 3);
    users->UserInfo->level = 3;  // read again at each call
    EXPECT_EQ(FormulaUtil::levelTempData()->UserLevelId, 3);
}

TEST_F(FormulaUtilTest, ScriptsSeeItsFunctionsAndCanReplaceThem) {
    script::State& lua = script::State::shared();
    // Without a player: no record, and level and vip answer 0.
    ASSERT_TRUE(lua.run(R"(
        assert(FormulaUtil.GetFreeConinsE() == 0)
        assert(FormulaUtil.userInfo() == nil and FormulaUtil.levelTempData() == nil)
        assert(FormulaUtil.level() == 0 and FormulaUtil.vip() == 0)
    )",
                        "=empty"));

    ASSERT_TRUE(LocalDB::LocalDBMgr::LoadXMLContent<LocalDB::UserTempProxy>(R"(<Root>
        <User><UserLevelId>1</UserLevelId></User><User><UserLevelId>2</UserLevelId></User></Root>)"));
    UserProxy* users = MVC::AppReg::Instance()->RegisterProxy<UserProxy>();
    users->UserInfo = UserVO{};
    users->UserInfo->level = 1;
    users->UserInfo->vip = 3;
    ASSERT_TRUE(lua.run(R"(
        assert(FormulaUtil.level() == 1 and FormulaUtil.vip() == 3)
        assert(FormulaUtil.userProxy() == UserProxy.getProxy())
        assert(FormulaUtil.levelTempData().UserLevelId == 1)
        assert(FormulaUtil.nextLevelTempData().UserLevelId == 2)
        FormulaUtil.userInfo().points = 99                -- a copy: the record may go at logout
        FormulaUtil.userProxy().UserInfo.points = 40      -- the proxy's own record
    )",
                        "=player"));
    // 40 and not 99: the write through userInfo() went to a copy, the one through userProxy()
    // reached the record.
    EXPECT_EQ(users->UserInfo->points, 40);

    ASSERT_TRUE(lua.run("hotfix('FormulaUtil', 'GetFreeConinsE', function() return 500 end)", "=fix"));
    // The script installed the replacement, yet the static C++ call answers 500 too, so both sides
    // share one entry.
    EXPECT_EQ(FormulaUtil::GetFreeConinsE(), 500);
    ASSERT_TRUE(lua.run("assert(FormulaUtil.GetFreeConinsE() == 500)", "=fixed"));
}

}  // namespace
