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
        script::clearHotfixes();
        engine::Engine::reset();
        mvc::Facade::Instance().clear();
    }
};

TEST_F(FormulaUtilTest, LooksUpThePlayerAndTheTablesWhenRead) {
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

TEST_F(FormulaUtilTest, ScriptsSeeItAndCanReplaceItsMethods) {
    FormulaUtil::exposeToScripts();
    script::State& lua = script::State::shared();
    ASSERT_TRUE(lua.run("assert(FormulaUtil.GetFreeConinsE() == 0)", "=read"));
    ASSERT_TRUE(lua.run("hotfix('FormulaUtil', 'GetFreeConinsE', function() return 500 end)", "=fix"));
    EXPECT_EQ(FormulaUtil::GetFreeConinsE(), 500);
}

}  // namespace
