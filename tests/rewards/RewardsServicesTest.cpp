#include <optional>
#include <string>

#include "CommonPackageFixture.h"
#include "core/TimeUtil.h"
#include "rewards/ActivityProxy.h"
#include "rewards/RewardsServices.h"
#include "ui/AppWindowBase.h"
#include "uikit/Root.h"

namespace {

using RewardsServicesTest = CommonPackageFixture;

// The lobby offers the pay-scale deal only while it runs: up to, not at, its end.
TEST_F(RewardsServicesTest, ThePayScaleOfferEndsAtItsEndTime) {
    constexpr std::int64_t kEnd = 1'800'000'000'000;
    TimeUtil* clock = TimeUtil::Instance();
    ASSERT_NE(clock, nullptr);
    clock->timeDifference = 0;
    RewardsServices rewards;
    struct Case {
        const char* name;
        bool offer;
        std::int64_t now;
        std::optional<std::int64_t> end;
    };
    const Case cases[] = {
        {"no offer", false, kEnd - 1, std::nullopt},
        {"running", true, kEnd - 1, kEnd},
        {"at its end", true, kEnd, std::nullopt},
        {"past its end", true, kEnd + 1, std::nullopt},
    };
    for (const Case& c : cases) {
        ActivityProxy::inst()->Dispose();
        if (c.offer)
            ActivityProxy::inst()->payActive = UserPayActiveVO{.startTime = kEnd - 1000, .endTime = kEnd};
        clock->serverTime = c.now;
        EXPECT_EQ(rewards.payScaleEndTime(), c.end) << c.name;
    }
    ActivityProxy::inst()->Dispose();
}

// The bottom bar makes the weekly rank window, then chooses its tab around the showing.
TEST_F(RewardsServicesTest, TheWeeklyRankWindowKeepsTheTabChosenBeforeAndAfterItsFirstShow) {
    RewardsServices rewards;
    AppWindowBase* win = rewards.makeWeekRankWindow();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->getSelectTabIdx(), 0);
    win->selectTab(1);
    win->show();
    EXPECT_EQ(win->getSelectTabIdx(), 1);
    win->selectTab(0);
    EXPECT_EQ(win->getSelectTabIdx(), 0);
    win->selectTab(5);
    EXPECT_EQ(win->getSelectTabIdx(), 0);
    win->hideImmediately();
    win->dispose();
}

}  // namespace
