#include <gtest/gtest.h>

#include <string>

#include "TableFixture.h"
#include "config/GameConfigTempProxy.h"
#include "config/UserTempProxy.h"
#include "script/State.h"

namespace {

using namespace LocalDB;

// The default content tables as scripts see them.
class TableScript : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        LocalDBMgr::InstallLocalXMLData();
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    void TearDown() override {
        (void)lua().run("held = nil", "=clear");
        TableFixture::TearDown();
    }
    static script::State& lua() { return script::State::shared(); }
    static void run(const std::string& code) {
        auto r = lua().run(code, "=test");
        ASSERT_TRUE(r.ok()) << r.error();
    }
};

TEST_F(TableScript, LookupsAnswerRowsOrNil) {
    run(R"(
        local users = LocalDB.UserTempProxy.getProxy()
        local row = users:GetLevelInfo(2)
        assert(row.UserLevelId == 2 and row.Exp == 300)
        assert(users:GetLevelInfo(0) == nil and users:GetNexLevelInfo(5) == nil)
        assert(#users:GetData() == 5 and users:GetData()[4].giftid == 2)
        local games = LocalDB.GameConfigTempProxy.GetProxy()
        local wild = games:findByName("slot3_wildafrica")
        assert(wild.GameID == 1 and wild.BigWin[2] == 20 and wild.Sound[3] == "line_win3")
        assert(games:findById(99) == nil)
        assert(LocalDB.StatusConfigTempProxy.GetProxy():GetNexLevelInfo(2).Describe == "Gold")
    )");
}

TEST_F(TableScript, RowsAreReadOnly) {
    const struct {
        const char* write;
        const char* member;
    } cases[] = {
        {"LocalDB.UserTempProxy.getProxy():GetLevelInfo(2).Exp = 1", "Exp"},
        {"LocalDB.UserTempProxy.getProxy():GetData()[2].giftid = 1", "giftid"},
        {"LocalDB.GameConfigTempProxy.GetProxy():findById(1).PackageName = 'x'", "PackageName"},
        {"LocalDB.GameConfigTempProxy.GetProxy():findById(1).BigWin = {}", "BigWin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.write);
        auto r = lua().run(c.write, "=write");
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(std::string("'") + c.member + "' of LocalDB."), std::string::npos)
            << r.error();
        EXPECT_NE(r.error().find("read-only"), std::string::npos) << r.error();
    }
    EXPECT_DOUBLE_EQ(UserTempProxy::getProxy()->GetLevelInfo(2)->Exp, 300);
    auto wild = GameConfigTempProxy::GetProxy()->findById(1);
    EXPECT_EQ(wild->PackageName, "slot3_wildafrica");
    EXPECT_EQ(wild->BigWin.size(), 2u);
}

TEST_F(TableScript, ARowKeptByAScriptOutlivesAReload) {
    run("held = LocalDB.UserTempProxy.getProxy():GetLevelInfo(2)");
    ASSERT_TRUE(LocalDBMgr::LoadXMLContent<UserTempProxy>(
        "<Root><U><UserLevelId>1</UserLevelId></U><U><UserLevelId>2</UserLevelId><Exp>9</Exp></U></Root>"));
    run(R"(
        assert(held.Exp == 300)
        assert(LocalDB.UserTempProxy.getProxy():GetLevelInfo(2).Exp == 9)
    )");
}

}  // namespace
