#include <string>
#include <vector>

#include "CommonPackageFixture.h"
#include "hall/player/ExpBufPanel.h"
#include "hall/HallItems.h"
#include "hall/player/LevelTipComps.h"
#include "hall/player/LevelUpComp.h"
#include "hall/player/MaterialTextField.h"
#include "hall/player/SetUpComp.h"
#include "hall/player/StatusComp.h"
#include "hall/player/StatusListItem.h"
#include "hall/player/TopBarComp.h"
#include "hall/player/TopBarLevelComponent.h"
#include "hall/player/TopBarV2Component.h"
#include "hall/player/UserInfoComp.h"
#include "ui/CommonUIPackage.h"

using HallItemsTest = CommonPackageFixture;

TEST_F(HallItemsTest, TheLobbysItemsBuildItsClassesOnceRegistered) {
    using namespace Common::UI::TopBar;
    expectItemsBuild(HallItems::registerClasses,
                     {
                         bound<LevelUpComp>("levelup_tip", "LevelUpComp"),
                         bound<TopBarComp>("Buycoins", "TopBarComp"),
                         bound<SetUpComp>("setup_panel", "SetUpComp"),
                         bound<SetUpComp>("setup_panel_hall", "SetUpComp"),
                         bound<TopBarV2Component>("TopBarV2", "TopBarV2Component"),
                         bound<MaterialTextField>("MaterialTextField", "MaterialTextField"),
                         bound<TopBarLevelComponent>("LevelBarV2", "TopBarLevelComponent"),
                         bound<ExpBufPanel>("ExpBufPanel", "ExpBufPanel"),
                         bound<StatusComp>("YEMIAN_STATUS", "StatusComp"),
                         bound<UserInfoComp>("YEMIAN_PROFILE", "UserInfoComp"),
                         bound<LevelTipComps>("level_tip", "LevelTipComps"),
                         bound<StatusListItem>("status_listItem", "StatusListItem"),
                     });
    // The bound component bases ran their set-up while being built.
    auto* bar = dynamic_cast<AppUICompBaseV2*>(uikit::Package::createObject("Common", "TopBarV2"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->initialized);
    bar->dispose();
}
