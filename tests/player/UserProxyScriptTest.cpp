/*
 * Checks how scripts read, change and replace parts of the player's proxies. The fixture registers
 * a player and loads a level table; script text then runs in the shared state while C++ looks at
 * the same proxies. One test wraps a proxy method in a replacement and takes it off again. The
 * other follows which reads give the live record and which give a copy, and when a record kept by
 * the script stops being usable.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/LocalDBMgr.h"
#include "config/UserTempProxy.h"
#include "core/AppReg.h"
#include "core/MvcFacade.h"
#include "engine/Engine.h"
#include "player/UserBufProxy.h"
#include "player/UserProxy.h"
#include "player/UserTaskProxy.h"
#include "script/Hotfix.h"
#include "script/State.h"

namespace {

// A registered player at level 2, VIP 4, and a level table whose gift boxes sit at levels 3 and 5.
class UserProxyScript : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        mvc::Facade::Instance().clear();
        ASSERT_TRUE(LocalDB::LocalDBMgr::LoadXMLContent<LocalDB::UserTempProxy>(R"(<Root>
            <U><UserLevelId>1</UserLevelId></U>
            <U><UserLevelId>2</UserLevelId></U>
            <U><UserLevelId>3</UserLevelId><giftid>7</giftid></U>
            <U><UserLevelId>4</UserLevelId></U>
            <U><UserLevelId>5</UserLevelId><giftid>8</giftid></U></Root>)"));
        users = MVC::AppReg::Instance()->RegisterProxy<UserProxy>();
        users->UserInfo = UserVO{};
        users->UserInfo->level = 2;
        users->UserInfo->vip = 4;
    }
    void TearDown() override {
        // Replacements and the script globals held and heldTask live in the shared state, which
        // outlasts the test. They go before the proxies are cleared, so no later test meets them.
        script::clearHotfixes();
        (void)lua().run("held = nil heldTask = nil", "=clear");
        engine::Engine::reset();
        mvc::Facade::Instance().clear();
    }
    static script::State& lua() { return script::State::shared(); }
    // A failed assertion returns from this helper only: the test is marked as failed but continues
    // with its next line.
    static void run(const std::string& code) {
        auto r = lua().run(code, "=test");
        ASSERT_TRUE(r.ok()) << r.error();
    }
    // Runs code that must raise an error and hands back its text. If it succeeds, the failure is
    // recorded and the empty result also fails the callers' search for a word in it.
    static std::string fail(const std::string& code) {
        auto r = lua().run(code, "=test");
        EXPECT_FALSE(r.ok()) << code;
        return r.ok() ? "" : r.error();
    }

    // Not owned here: it points to the registered proxy and is dangling once that proxy has been
    // removed and released.
    UserProxy* users = nullptr;
};

TEST_F(UserProxyScript, AReplacementReadsSelfAndWrapsTheOriginal) {
    EXPECT_EQ(users->GetNextGiftLevel(), 3);
    run(R"(
        hotfix("UserProxy", "GetNextGiftLevel", function(self)
            if self.UserInfo == nil then return -1 end
            return self:base_GetNextGiftLevel() * 100 + self.UserInfo.vip
        end)
    )");
    // The C++ caller gets the replacement; the original still runs under it, once.
    EXPECT_EQ(users->GetNextGiftLevel(), 304);
    // From level 4 the next gift is at 5: 5 * 100 + 4 = 504, the same for C++ and for the script.
    users->UserInfo->level = 4;
    EXPECT_EQ(users->GetNextGiftLevel(), 504);
    run("assert(UserProxy.getProxy():GetNextGiftLevel() == 504)");
    // An empty record reads as nil in the script, so the replacement leaves through its first
    // branch.
    users->UserInfo.reset();
    EXPECT_EQ(users->GetNextGiftLevel(), -1);

    // Passing nil takes the replacement off, and the plain 3 comes back without factor or VIP.
    run(R"(hotfix("UserProxy", "GetNextGiftLevel", nil))");
    users->UserInfo = UserVO{};
    EXPECT_EQ(users->GetNextGiftLevel(), 3);
}

TEST_F(UserProxyScript, RecordsReachedThroughTheProxyAreItsOwn) {
    UserBufProxy* buffs = MVC::AppReg::Instance()->RegisterProxy<UserBufProxy>();
    buffs->buffs = {{.bufType = 1, .num = 1}, {.bufType = 2, .num = 1}};
    UserTaskProxy* tasks = MVC::AppReg::Instance()->RegisterProxy<UserTaskProxy>();
    tasks->userTaskInfo = UserTaskInfoVO{.taskLevel = 6};
    users->Jackpots.jackpotInfos = {{.jackpotId = 1, .type = 1, .rewardPoint = 10}};
    users->setNMUInfo(NoMoneyUserInfoVO{.canRewardTimes = 1, .cdTime = 1000});
    users->HallInfo = UserHallInfoVO{};

    // p.UserInfo gives the live record, so writes through it and through the local u reach C++.
    // Script lists count from 1: list[1] and all[2] are at(0) and at(1) in the checks below. The
    // global held keeps the record for the end of the test.
    run(R"(
        local p = UserProxy.getProxy()
        p.UserInfo.points = 500
        local u = p.UserInfo
        u.level = 7
        -- Records found in a list are copies (the list may change under them): written back whole.
        local found = p:findJackpotData(1, 1)
        found.rewardPoint = 20
        assert(p:findJackpotData(1, 1).rewardPoint == 10)
        -- A list reads as a table of copies: written back whole.
        local list = p.Jackpots.jackpotInfos
        list[1].oldRewardPoint = 15
        list[1].rewardPoint = found.rewardPoint
        assert(p.Jackpots.jackpotInfos[1].oldRewardPoint == 0)
        p.Jackpots.jackpotInfos = list
        local bufs = UserBufProxy.getProxy()
        local buff = bufs:GetBufByType(UserBufProxy.DOUBLE_BONUS)
        buff.num = 9
        assert(bufs:GetBufByType(UserBufProxy.DOUBLE_BONUS).num == 1)
        local all = bufs.buffs
        all[2] = buff
        bufs.buffs = all
        -- Assigning a record copies it in.
        local t = UserTaskProxy.getProxy()
        p.userTaskInfo = t.userTaskInfo
        t.userTaskInfo.taskLevel = 8
        -- The relief state reads as a copy and changes through its setter.
        local relief = p:NMUInfo()
        relief.canRewardTimes = 3
        assert(p:NMUInfo().canRewardTimes == 1)
        p:setNMUInfo(relief)
        p.HallInfo = nil
        held = p.UserInfo
    )");
    ASSERT_TRUE(users->UserInfo);
    EXPECT_EQ(users->UserInfo->points, 500);
    EXPECT_EQ(users->UserInfo->level, 7);
    EXPECT_EQ(users->Jackpots.jackpotInfos.at(0).rewardPoint, 20);
    EXPECT_EQ(users->Jackpots.jackpotInfos.at(0).oldRewardPoint, 15);
    EXPECT_EQ(buffs->buffs.at(1).num, 9);
    EXPECT_EQ(buffs->buffs.at(0).num, 1);
    ASSERT_TRUE(users->userTaskInfo);
    // The record was copied while its level was 6; the later change to 8 stays with the task
    // proxy.
    EXPECT_EQ(users->userTaskInfo->taskLevel, 6);
    EXPECT_EQ(tasks->userTaskInfo->taskLevel, 8);
    ASSERT_TRUE(users->NMUInfo());
    EXPECT_EQ(users->NMUInfo()->canRewardTimes, 3);
    EXPECT_FALSE(users->HallInfo);

    // A record kept by the script goes with its slot when that is emptied, and with its proxy.
    run("heldTask = UserProxy.getProxy().userTaskInfo");
    users->userTaskInfo.reset();
    EXPECT_NE(fail("return heldTask.taskLevel").find("destroyed"), std::string::npos);
    // Removal hands the proxy back, so it lives on until removed is reset. Only then is the record
    // in held gone, and users must not be used any more.
    auto removed = MVC::AppReg::Instance()->RemoveProxy<UserProxy>();
    ASSERT_NE(removed, nullptr);
    removed.reset();
    EXPECT_NE(fail("return held.points").find("destroyed"), std::string::npos);
}

}  // namespace
