#include <functional>
#include <string>
#include <vector>

#include "HallFixture.h"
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
        {"levelup_tip", is<LevelUpComp>(), "LevelUpComp"},
        {"Buycoins", is<TopBarComp>(), "TopBarComp"},
        {"setup_panel", is<SetUpComp>(), "SetUpComp"},
        {"setup_panel_hall", is<SetUpComp>(), "SetUpComp"},
        {"TopBarV2", is<TopBarV2Component>(), "TopBarV2Component"},
        {"MaterialTextField", is<MaterialTextField>(), "MaterialTextField"},
        {"LevelBarV2", is<TopBarLevelComponent>(), "TopBarLevelComponent"},
        {"ExpBufPanel", is<ExpBufPanel>(), "ExpBufPanel"},
        {"YEMIAN_STATUS", is<StatusComp>(), "StatusComp"},
        {"YEMIAN_PROFILE", is<UserInfoComp>(), "UserInfoComp"},
        {"level_tip", is<LevelTipComps>(), "LevelTipComps"},
        {"status_listItem", is<StatusListItem>(), "StatusListItem"},
    };
}

}  // namespace

class HallItemsTest : public HallFixture {
protected:
    void TearDown() override {
        for (const Row& row : rows())
            CommonUIPackage::bindItemClass(row.item, {});
        HallFixture::TearDown();
    }
};

TEST_F(HallItemsTest, TheLobbysItemsBuildItsClassesOnceRegistered) {
    HallItems::registerClasses();
    CommonUIPackage::InstallPackage();
    for (const Row& row : rows()) {
        uikit::Object* o = uikit::Package::createObject(CommonUIPackage::packageName, row.item);
        ASSERT_NE(o, nullptr) << row.item;
        EXPECT_TRUE(row.check(o)) << row.item << " should build a " << row.cls;
        o->dispose();
    }
    EXPECT_FALSE(logged(logs, "no class is bound to 'levelup_tip'"));
    // The bound component bases ran their set-up while being built.
    auto* bar = dynamic_cast<AppUICompBaseV2*>(uikit::Package::createObject("Common", "TopBarV2"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->initialized);
    bar->dispose();
}
