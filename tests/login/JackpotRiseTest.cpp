#include <cstdint>

#include "LoginFixture.h"

namespace {

using JackpotRise = LoginRoad;

std::int64_t epicPool(UserProxy* user) {
    const JackpotInfoVO* epic = user ? user->findJackpotData(1, 1) : nullptr;
    return epic ? epic->rewardPoint : -1;
}

// The pools rise with every heartbeat answer, and the client's counter rolls on toward each new
// value; a rise of 0 holds them.
TEST_F(JackpotRise, ThePoolsRiseWithEveryHeartbeatUnlessHeld) {
    boot();
    guestLogin();
    ASSERT_EQ(epicPool(user()), 5'000'000);

    runTicks(15);
    ASSERT_TRUE(pumpUntil([&] { return epicPool(user()) != 5'000'000; }));
    EXPECT_EQ(epicPool(user()), 5'000'000 + testserver::LoginBackend::kDefaultJackpotRise);
    const JackpotInfoVO* minor = user()->findJackpotData(1, 7);
    ASSERT_NE(minor, nullptr);
    EXPECT_EQ(minor->rewardPoint, 50'000 + testserver::LoginBackend::kDefaultJackpotRise);
    JackpotCalc::CalcUpdateData* roll = JackpotCalc::GetCalc(*user()->findJackpotData(1, 1));
    ASSERT_NE(roll, nullptr);
    // No display has stepped it: the roll goes on from where it started.
    EXPECT_EQ(roll->from_num, 4'950'000);
    EXPECT_EQ(roll->oldJackpot, 5'001'000);

    backend->setJackpotRise(250);
    runTicks(15);
    ASSERT_TRUE(pumpUntil([&] { return epicPool(user()) != 5'001'000; }));
    EXPECT_EQ(epicPool(user()), 5'001'250);
    roll = JackpotCalc::GetCalc(*user()->findJackpotData(1, 1));
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->oldJackpot, 5'001'250);  // the roll now heads for the new value
    EXPECT_EQ(roll->step, 0);

    backend->setJackpotRise(0);
    const int heartbeats = backend->lobbyCount(NetConst::HEART_HALL);
    const int updates = heardCount("UPDATE_JACKPOT");
    runTicks(15);
    ASSERT_TRUE(pumpUntil([&] { return heardCount("UPDATE_JACKPOT") > updates; }));
    EXPECT_GT(backend->lobbyCount(NetConst::HEART_HALL), heartbeats);
    EXPECT_EQ(epicPool(user()), 5'001'250);
    EXPECT_EQ(backend->jackpots().jackpotInfos.at(0).rewardPoint, 5'001'250);
}

}  // namespace
