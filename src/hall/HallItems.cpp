#include "hall/HallItems.h"

#include "hall/ExpBufPanel.h"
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

void HallItems::registerClasses() {
    using namespace Common::UI::TopBar;
    CommonUIPackage::bindItemClass<LevelUpComp>("levelup_tip");
    CommonUIPackage::bindItemClass<TopBarComp>("Buycoins");
    CommonUIPackage::bindItemClass<SetUpComp>("setup_panel");
    CommonUIPackage::bindItemClass<SetUpComp>("setup_panel_hall");
    CommonUIPackage::bindItemClass<TopBarV2Component>("TopBarV2");
    CommonUIPackage::bindItemClass<MaterialTextField>("MaterialTextField");
    CommonUIPackage::bindItemClass<TopBarLevelComponent>("LevelBarV2");
    CommonUIPackage::bindItemClass<ExpBufPanel>("ExpBufPanel");
    CommonUIPackage::bindItemClass<StatusComp>("YEMIAN_STATUS");
    CommonUIPackage::bindItemClass<UserInfoComp>("YEMIAN_PROFILE");
    CommonUIPackage::bindItemClass<LevelTipComps>("level_tip");
    CommonUIPackage::bindItemClass<StatusListItem>("status_listItem");
}
