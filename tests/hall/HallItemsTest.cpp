#include <string>
#include <vector>

#include "CommonPackageFixture.h"
#include "hall/ExpBufPanel.h"
#include "hall/HallItems.h"
#include "hall/LevelTipComps.h"
#include "hall/LevelUpComp.h"
#include "hall/MaterialTextField.h"
#include "hall/SetUpComp.h"
#include "hall/StatusComp.h"
#include "hall/StatusListItem.h"
#include "hall/TopBarComp.h"
#include "hall/TopBarLevelComponent.h"
#include "hall/TopBarV2Component.h"
#include "hall/UserInfoComp.h"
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
