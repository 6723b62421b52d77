/*
 * Checks that the rewards classes are what gets built for their items in the common package. The
 * test lists the expected bindings as a table and leaves the building and comparing to a helper of
 * the shared fixture.
 */
#include <string>
#include <vector>

#include "CommonPackageFixture.h"
#include "rewards/FreeCoinsProgressBar.h"
#include "rewards/FreeCoinsRatePanel.h"
#include "rewards/GiftBoxRewardUIComponent.h"
#include "rewards/GiftBoxUIComponent.h"
#include "rewards/MissionBoxRewardItemRenderer.h"
#include "rewards/MissionBoxTip.h"
#include "rewards/MissionItemRenderer.h"
#include "rewards/MissionLeftWindow.h"
#include "rewards/MissionLevelAwardBar.h"
#include "rewards/MissionProgressItemRenderer.h"
#include "rewards/PlayGameNowComponent.h"
#include "rewards/PushWindow.h"
#include "rewards/RewardsItems.h"
#include "ui/CommonUIPackage.h"

using RewardsItemsTest = CommonPackageFixture;

// A class added to the rewards registration needs a row here as well, or its binding goes
// unchecked by this table.
TEST_F(RewardsItemsTest, TheRewardsItemsBuildTheirClassesOnceRegistered) {
    using namespace Common::UI::TopBar;
    // The registration function is passed, not called, so the helper decides when it runs. In each
    // row the template argument and the second string name the same class, while the first string
    // may differ, as "MissionWindowLeft" does for MissionLeftWindow. Keep such differences, down
    // to the odd capitals of "BoxARewardItemrenderer".
    expectItemsBuild(
        RewardsItems::registerClasses,
        {
            bound<MissionLevelAwardBar>("MissionLevelAwardBar", "MissionLevelAwardBar"),
            bound<MissionLeftWindow>("MissionWindowLeft", "MissionLeftWindow"),
            bound<MissionItemRenderer>("MissionListItemRenderer", "MissionItemRenderer"),
            bound<MissionBoxRewardItemRenderer>("BoxARewardItemrenderer", "MissionBoxRewardItemRenderer"),
            bound<MissionBoxTip>("BoxTipA", "MissionBoxTip"),
            bound<MissionProgressItemRenderer>("mission_progress_pop_itemrenderer",
                                               "MissionProgressItemRenderer"),
            bound<PlayGameNowComponent>("bg_playnow", "PlayGameNowComponent"),
            bound<FreeCoinsRatePanel>("FreeCoinsRatePanel", "FreeCoinsRatePanel"),
            bound<FreeCoinsProgressBar>("RateProgressBar", "FreeCoinsProgressBar"),
            bound<GiftBoxUIComponent>("BoxStar", "GiftBoxUIComponent"),
            bound<GiftBoxRewardUIComponent>("BoxReward", "GiftBoxRewardUIComponent"),
            bound<PushWindow>("jackpot_push", "PushWindow"),
        });
}
