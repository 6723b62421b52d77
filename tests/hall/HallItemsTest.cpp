/*
 * Checks that registering the hall's classes makes the package items build as those classes, for
 * the lobby's common package and for the machines' shared one. Each expected pairing is a row with
 * the item's name, the class's name and a type check on the built object. Bindings have to exist
 * before a package's items are built, and those of the machine package are taken back by hand at
 * the end.
 */
#include <string>
#include <vector>

#include "CommonPackageFixture.h"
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

using HallItemsTest = CommonPackageFixture;

TEST_F(HallItemsTest, TheLobbysItemsBuildItsClassesOnceRegistered) {
    using namespace Common::UI::TopBar;
    // The registering function is handed over rather than called here, so the helper decides when
    // the bindings take effect.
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
    // The cast gives null for an object of another class too, so this covers both a failed build
    // and a wrong binding.
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->initialized);
    bar->dispose();
}

TEST_F(HallItemsTest, TheMachinesTopBarItemsBuildTheLobbysClasses) {
    ASSERT_NE(uikit::Package::addPackage(std::string(SLOT_SOURCE_DIR) +
                                         "/content/game_common/game_common_ui/game_common_ui.xml"),
              nullptr);
    const std::vector<ItemRow> rows = {
        bound<GameTopBarCompV2>("Buycoins2", "GameTopBarCompV2"),
        bound<TopBarLevelComponent>("Level_bar", "TopBarLevelComponent"),
        bound<LevelUpPanel>("LevelPanel", "LevelUpPanel"),
    };
    // Taken back however the test ends: the bindings outlive the engine's reset.
    struct Unbind {
        // Held by reference, which works because the rows are declared before the guard and so are
        // destroyed after it.
        const std::vector<ItemRow>& rows;
        ~Unbind() {
            // An empty binding clears the item. Being in a destructor, this also runs when a
            // failed assertion leaves the test early.
            for (const ItemRow& row : rows)
                GameCommonUIPackage::bindItemClass(row.item, {});
        }
    } unbind{rows};
    // Registering only records the classes for the machine package; installing it afterwards
    // applies them, so both come before the first object is created.
    HallItems::registerClasses();
    GameCommonUIPackage::InstallPackage();
    for (const ItemRow& row : rows) {
        uikit::Object* o = uikit::Package::createObject(GameCommonUIPackage::packageName, row.item);
        ASSERT_NE(o, nullptr) << row.item;
        // The row's own check tests the real type of the object, and the class name serves the
        // failure message alone.
        EXPECT_TRUE(row.check(o)) << row.item << " should build a " << row.cls;
        o->dispose();
    }
}
