#include <gtest/gtest.h>

#include <string>

#include "config/LocalDBMgr.h"
#include "config/StatusConfigTempProxy.h"
#include "config/UserTempProxy.h"
#include "core/AppReg.h"
#include "core/DateUtil.h"
#include "core/TimeUtil.h"
#include "engine/Engine.h"
#include "player/JackpotCalc.h"
#include "player/UserBufProxy.h"
#include "player/UserProxy.h"

namespace {

// The player proxies on a registry of their own, with the server clock at a known time.
class PlayerProxies : public ::testing::Test {
protected:
    static constexpr std::int64_t kNow = 1'767'000'000'000;

    void SetUp() override {
        engine::Engine::reset();
        mvc::Facade::Instance().clear();
        JackpotCalc::calcDict.clear();
        reg = MVC::AppReg::Instance();
        reg->init();
        user = reg->RegisterProxy<UserProxy>();
        buffs = reg->RegisterProxy<UserBufProxy>();
        clock = TimeUtil::Instance();
        clock->setServerTime(kNow);
    }
    void TearDown() override {
        engine::Engine::reset();
        mvc::Facade::Instance().clear();
        JackpotCalc::calcDict.clear();
    }

    static JackpotInfosVO pools(std::vector<JackpotInfoVO> list) { return JackpotInfosVO{std::move(list)}; }

    MVC::AppReg* reg = nullptr;
    UserProxy* user = nullptr;
    UserBufProxy* buffs = nullptr;
    TimeUtil* clock = nullptr;
};

TEST_F(PlayerProxies, TheJackpotMergeNeverRollsADisplayBackwards) {
    // A new pool starts rolling from 99 % of its value.
    user->updateJackpotDatas(pools({{.jackpotId = 1, .type = 1, .rewardPoint = 1000}}));
    ASSERT_EQ(user->Jackpots.jackpotInfos.size(), 1u);
    EXPECT_EQ(user->Jackpots.jackpotInfos[0].oldRewardPoint, 990);
    JackpotInfoVO& pool = user->Jackpots.jackpotInfos[0];
    ASSERT_NE(JackpotCalc::GetCalc(pool), nullptr);

    // A rise rolls on from the value on show; with nothing shown yet, from where the roll began.
    user->updateJackpotDatas(pools({{.jackpotId = 1, .type = 1, .rewardPoint = 5000}}));
    EXPECT_EQ(pool.oldRewardPoint, 990);
    JackpotCalc::GetCalc(pool)->nowValue = 5040.4;
    user->updateJackpotDatas(pools({{.jackpotId = 1, .type = 1, .rewardPoint = 5100}}));
    EXPECT_EQ(pool.oldRewardPoint, 5040);
    EXPECT_EQ(JackpotCalc::GetCalc(pool)->from_num, 5040);
    EXPECT_EQ(JackpotCalc::GetCalc(pool)->oldJackpot, 5100);

    // A repeated value leaves the roll alone.
    JackpotCalc::GetCalc(pool)->step = 17;
    user->updateJackpotDatas(pools({{.jackpotId = 1, .type = 1, .rewardPoint = 5100}}));
    EXPECT_EQ(JackpotCalc::GetCalc(pool)->step, 17);

    // A fall (the pool was won) restarts from 99 % of the new value.
    user->updateJackpotDatas(pools({{.jackpotId = 1, .type = 1, .rewardPoint = 200}}));
    EXPECT_EQ(pool.oldRewardPoint, 198);
    EXPECT_EQ(JackpotCalc::GetCalc(pool)->from_num, 198);

    // A pool missing from a list goes, with its counter; the list object itself stays.
    const JackpotInfosVO* list = &user->JackpotInfos();
    user->updateJackpotDatas(pools({{.jackpotId = 2, .type = 1, .rewardPoint = 0}}));
    EXPECT_EQ(&user->JackpotInfos(), list);
    ASSERT_EQ(user->Jackpots.jackpotInfos.size(), 1u);
    EXPECT_EQ(user->Jackpots.jackpotInfos[0].jackpotId, 2);
    EXPECT_EQ(user->Jackpots.jackpotInfos[0].oldRewardPoint, 0);
    EXPECT_EQ(JackpotCalc::calcDict.count("1_1"), 0u);
    // A pool at 0 keeps its start at 0.
    user->updateJackpotDatas(pools({{.jackpotId = 2, .type = 1, .rewardPoint = 0}}));
    EXPECT_EQ(user->Jackpots.jackpotInfos[0].oldRewardPoint, 0);
    user->updateJackpotDatas(pools({}));
    EXPECT_TRUE(user->Jackpots.jackpotInfos.empty());
    EXPECT_TRUE(JackpotCalc::calcDict.empty());
}

TEST_F(PlayerProxies, ABuffThatHasNotStartedIsKeptAndAnExpiredOneGoes) {
    struct Case {
        const char* name;
        std::int64_t start, stop;
        bool valid, kept;
    };
    const Case cases[] = {
        {"running", kNow - 1000, kNow + 1000, true, true},
        {"ends now", kNow - 1000, kNow, true, true},
        {"starts in a second", kNow + 1000, kNow + 60'000, false, true},
        {"over", kNow - 60'000, kNow - 1000, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        buffs->buffs.clear();
        buffs->UpdateOrAddBuf(
            {.bufType = UserBufProxy::DOUBLIE_EXP, .num = 2, .stopTime = c.stop, .startTime = c.start});
        EXPECT_EQ(buffs->GetBufByTypeAndValid(UserBufProxy::DOUBLIE_EXP) != nullptr, c.valid);
        EXPECT_EQ(buffs->buffs.size(), c.kept ? 1u : 0u);
    }
    // An update of the same type changes the buff in place.
    buffs->buffs.clear();
    buffs->UpdateOrAddBuf({.bufType = 2, .num = 1, .stopTime = 5, .startTime = 1});
    buffs->UpdateOrAddBuf({.bufType = 2, .num = 3, .stopTime = 9, .startTime = 2});
    ASSERT_EQ(buffs->buffs.size(), 1u);
    EXPECT_EQ(buffs->buffs[0].num, 3);
    EXPECT_EQ(buffs->buffs[0].stopTime, 9);
    buffs->Dispose();
    EXPECT_TRUE(buffs->buffs.empty());
}

TEST_F(PlayerProxies, ReliefPayoutsPileUpOneCoolDownAfterAnother) {
    DateUtil::setDeviceClock([] { return kNow; });
    clock->resetTime();
    clock->setServerTime(kNow);
    user->setNMUInfo(
        NoMoneyUserInfoVO{.canRewardTimes = 0, .canRewardMaxTimes = 2, .cdTime = 60'000, .startTime = kNow});
    EXPECT_EQ(user->NMUEndTime, kNow + 60'000);
    clock->StartTick();
    engine::Engine::advance(59.5);
    EXPECT_EQ(user->NMUInfo()->canRewardTimes, 0);
    engine::Engine::advance(1.0);
    EXPECT_EQ(user->NMUInfo()->canRewardTimes, 1);
    EXPECT_NEAR(static_cast<double>(user->NMUEndTime), static_cast<double>(kNow + 120'000), 1500);
    engine::Engine::advance(60.0);
    EXPECT_EQ(user->NMUInfo()->canRewardTimes, 2);
    engine::Engine::advance(120.0);
    EXPECT_EQ(user->NMUInfo()->canRewardTimes, 2);
    // Logout stops the countdown and forgets the state.
    user->Dispose();
    EXPECT_FALSE(user->NMUInfo());
    EXPECT_EQ(user->NMUEndTime, 0);
    DateUtil::setDeviceClock({});
}

TEST_F(PlayerProxies, TableValuesAreMultipliedInSixtyFourBits) {
    ASSERT_TRUE(LocalDB::LocalDBMgr::LoadXMLContent<LocalDB::UserTempProxy>(
        "<Root><User><UserLevelId>1</UserLevelId><RechargeParameter>2000000</RechargeParameter></User>"
        "<User><UserLevelId>2</UserLevelId><RechargeParameter>100</RechargeParameter><giftid>3</giftid></"
        "User>"
        "</Root>"));
    ASSERT_TRUE(LocalDB::LocalDBMgr::LoadXMLContent<LocalDB::StatusConfigTempProxy>(
        "<Root><StatusConfig><Level>0</Level><ActiveRewardRate>0.5</ActiveRewardRate></StatusConfig></"
        "Root>"));
    user->UserInfo = UserVO{.vip = 0, .level = 1};
    // 2,000,000 x 1600 = 3.2e9, past the 32-bit range.
    EXPECT_DOUBLE_EQ(user->HourlyBonus(), 3'200'000'000.0 * 1.5);
    user->UserInfo->level = 2;
    EXPECT_DOUBLE_EQ(user->HourlyBonus(), 160'000.0 * 1.5);
    // No row for the status level: nothing rather than a guess.
    user->UserInfo->vip = 7;
    EXPECT_EQ(user->HourlyBonus(), 0);

    // The next gift level is searched from the row after the player's level.
    user->UserInfo->level = 1;
    EXPECT_EQ(user->GetNextGiftLevel(), 2);
    user->UserInfo->level = 2;
    EXPECT_EQ(user->GetNextGiftLevel(), 0);
    user->UserInfo->level = 500;
    EXPECT_EQ(user->GetNextGiftLevel(), 0);
}

}  // namespace
