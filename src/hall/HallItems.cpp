/*
 * Ties item names of two UI packages to the C++ classes that are built for them. The bindings for
 * CommonUIPackage come first, and the last three go to GameCommonUIPackage, which keeps its own
 * set. They are made once, before the items are created.
 */
#include "hall/HallItems.h"

#include "hall/player/ExpBufPanel.h"
#include "hall/player/GameTopBarCompV2.h"
#include "hall/player/LevelTipComps.h"
#include "hall/player/LevelUpComp.h"
#include "hall/player/LevelUpPanel.h"
#include "hall/player/MaterialTextField.h"
#include "hall/player/SetUpComp.h"
#include "hall/player/StatusComp.h"
#include "hall/player/StatusListItem.h"
#include "hall/player/TopBarComp.h"
#include "hall/player/TopBarLevelComponent.h"
#include "hall/player/TopBarV2Component.h"
#include "hall/player/UserInfoComp.h"
#include "slots/engine/GameCommonUIPackage.h"
#include "ui/CommonUIPackage.h"

void HallItems::registerClasses() {
    using namespace Common::UI::TopBar;
    // The names are plain strings matched at run time, so the compiler does not notice one that
    // differs from the package's item.
    CommonUIPackage::bindItemClass<LevelUpComp>("levelup_tip");
    CommonUIPackage::bindItemClass<TopBarComp>("Buycoins");
    // One class serves both settings items, so a change to SetUpComp has to suit the children of
    // each.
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
    // A machine's top bar, its level bar and level-up panel, from the machines' shared package.
    GameCommonUIPackage::bindItemClass<GameTopBarCompV2>("Buycoins2");
    // The same class as "LevelBarV2" above, bound here in the other package.
    GameCommonUIPackage::bindItemClass<TopBarLevelComponent>("Level_bar");
    GameCommonUIPackage::bindItemClass<LevelUpPanel>("LevelPanel");
}
