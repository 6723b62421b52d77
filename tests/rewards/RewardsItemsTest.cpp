#include <functional>
#include <string>
#include <vector>

#include "RewardsFixture.h"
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

namespace {

using Check = std::function<bool(uikit::Object*)>;
template <class T>
Check is() {
    return [](uikit::Object* o) { return dynamic_cast<T*>(o) != nullptr; };
}

struct Row {
    const char* item;
    Check check;
    const char* cls;
};

std::vector<Row> rows() {
    using namespace Common::UI::TopBar;
    return {
        {"MissionLevelAwardBar", is<MissionLevelAwardBar>(), "MissionLevelAwardBar"},
        {"MissionWindowLeft", is<MissionLeftWindow>(), "MissionLeftWindow"},
        {"MissionListItemRenderer", is<MissionItemRenderer>(), "MissionItemRenderer"},
        {"BoxARewardItemrenderer", is<MissionBoxRewardItemRenderer>(), "MissionBoxRewardItemRenderer"},
        {"BoxTipA", is<MissionBoxTip>(), "MissionBoxTip"},
        {"mission_progress_pop_itemrenderer", is<MissionProgressItemRenderer>(),
         "MissionProgressItemRenderer"},
        {"bg_playnow", is<PlayGameNowComponent>(), "PlayGameNowComponent"},
        {"FreeCoinsRatePanel", is<FreeCoinsRatePanel>(), "FreeCoinsRatePanel"},
        {"RateProgressBar", is<FreeCoinsProgressBar>(), "FreeCoinsProgressBar"},
        {"BoxStar", is<GiftBoxUIComponent>(), "GiftBoxUIComponent"},
        {"BoxReward", is<GiftBoxRewardUIComponent>(), "GiftBoxRewardUIComponent"},
        {"jackpot_push", is<PushWindow>(), "PushWindow"},
    };
}

}  // namespace

class RewardsItemsTest : public RewardsFixture {
protected:
    void TearDown() override {
        for (const Row& row : rows())
            CommonUIPackage::bindItemClass(row.item, {});
        RewardsFixture::TearDown();
    }
};

TEST_F(RewardsItemsTest, TheRewardsItemsBuildTheirClassesOnceRegistered) {
    RewardsItems::registerClasses();
    CommonUIPackage::InstallPackage();
    for (const Row& row : rows()) {
        uikit::Object* o = uikit::Package::createObject(CommonUIPackage::packageName, row.item);
        ASSERT_NE(o, nullptr) << row.item;
        EXPECT_TRUE(row.check(o)) << row.item << " should build a " << row.cls;
        o->dispose();
    }
    EXPECT_FALSE(logged(logs, "no class is bound to 'BoxStar'"));
}
