#include <cstdint>
#include <string>

#include "BountyHunterHarness.h"

namespace {

namespace spins = testserver::spins;

using BigWinPlanTest = BountyHunterHarness;

// The server's planned big win is one the machine presents as such: the big-win panel counts the
// line's 20 bets up and waits for the player to collect them.
TEST_F(BigWinPlanTest, APlannedBigWinShowsTheBigWinPanel) {
    server->setPlan(*testserver::FeaturePlan::parse("big@1"));
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    const std::int64_t before = coins();
    spin();
    ASSERT_FALSE(HasFatalFailure());
    playUntil([&] { return bigWinCollectShown(); }, 30);
    ASSERT_TRUE(bigWinCollectShown()) << "no big-win panel for a win of 20 bets";
    EXPECT_GE(server->lastResult().winPoints, 20 * restBet());
    untilSettled();
    EXPECT_FALSE(view()->isScoll());
    EXPECT_EQ(coins(), server->player().points);
    EXPECT_EQ(coins(), before - restBet() + server->lastResult().winPoints);
}

}  // namespace
