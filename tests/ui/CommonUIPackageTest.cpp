/*
 * Checks how installing the "Common" package ties its items to classes, sets the toolkit's sound
 * and waiting indicators, and takes in a loader class and a package source. Classes are bound by
 * item name first and take effect when InstallPackage runs; objects are then built through
 * uikit::Package::createObject and told apart by dynamic_cast. A Probe stands for a feature's
 * class and carries the name it was bound under, so a swapped binding shows. Bindings are static
 * state, so the fixture notes those that bindProbe makes and takes them back after the test.
 */
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "core/ScopedService.h"
#include "script/State.h"
#include "ui/AppUICompBaseV2.h"
#include "ui/ChrooseItemBase.h"
#include "ui/CommonUIPackage.h"
#include "ui/LoaderExtension.h"
#include "ui/UIPackageSource.h"
#include "uikit/Config.h"
#include "uikit/Loader.h"

namespace {

// The package's items in binding order; the shop's rows (from "welcome_buy_item_renderer" to
// "goods_list_item_v2") stand on the component bases.
const std::vector<std::string> kItems = {
    "levelup_tip",
    "Buycoins",
    "MissionLevelAwardBar",
    "MissionWindowLeft",
    "MissionListItemRenderer",
    "BoxARewardItemrenderer",
    "BoxTipA",
    "mission_progress_pop_itemrenderer",
    "bg_playnow",
    "FreeCoinsRatePanel",
    "RateProgressBar",
    "setup_panel",
    "setup_panel_hall",
    "TopBarV2",
    "MaterialTextField",
    "BoxStar",
    "LevelBarV2",
    "BoxReward",
    "ExpBufPanel",
    "nonMatch",
    "startMatch",
    "moreInfo",
    "match_more",
    "settle_account",
    "tournaments_listItem",
    "prizeListItem",
    "switchItem",
    "icon_bonus",
    "historyListItem",
    "YEMIAN_STATUS",
    "YEMIAN_PROFILE",
    "level_tip",
    "status_listItem",
    "welcome_buy_item_renderer",
    "welcome_buy_item_renderer_2",
    "special_ledal_item_renderer",
    "buy_item_renderer",
    "goods_list_item",
    "jadge_list_item",
    "goods_list_item_v2",
    "jackpot_push",
};
// Zero-based index of "welcome_buy_item_renderer" in kItems. With seven rows the shop covers
// indices 33 to 39, so "jackpot_push" at 40 is a feature row again. A row added or removed ahead
// of the shop shifts this number, and the 15 used for "BoxStar" below may shift too.
const size_t kFirstShopRow = 33;
const size_t kShopRows = 7;
bool isShopRow(size_t i) {
    return i >= kFirstShopRow && i < kFirstShopRow + kShopRows;
}

// A feature's class as the test binds it: it knows the item it was bound to.
struct Probe : uikit::Component {
    // The cast alone only shows that some probe was built; the name shows which binding built it.
    std::string boundTo;
};

// Reads in binary mode, so the bytes reach the caller unchanged. A file that cannot be opened
// gives an empty string, which the caller notices when its search for "BoxStar" finds nothing.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Adds nothing to the toolkit's loader; its type alone lets a dynamic_cast tell who made a loader.
class LoggingLoader : public uikit::Loader {};

struct LoggingLoaders : LoaderExtension {
    int made = 0;
    std::unique_ptr<uikit::Loader> createLoader() override {
        ++made;
        return std::make_unique<LoggingLoader>();
    }
};

// The asset layer's loader, handing over a package text.
struct BundleSource : UIPackageSource {
    std::string xml;
    std::vector<std::string> asked;
    uikit::Package* GetUIPackage(const std::string& debugPath, const std::string& sceneName,
                                 const std::string& folder) override {
        asked = {debugPath, sceneName, folder};
        return uikit::Package::addPackageFromBytes(xml, "common bundle");
    }
};

}  // namespace

class CommonUIPackageTest : public UIFixture {
protected:
    void TearDown() override {
        // An empty maker takes a binding back. Without this a probe would still be bound when the
        // next test installs the package.
        for (const std::string& item : bound)
            CommonUIPackage::bindItemClass(item, {});
        UIFixture::TearDown();
    }

    void bindProbe(const std::string& item) {
        // The maker runs later, when an object is built from the item, so it captures the name by
        // value; a reference to the parameter would dangle by then.
        CommonUIPackage::bindItemClass(item, [item] {
            auto probe = std::make_unique<Probe>();
            probe->boundTo = item;
            return probe;
        });
        bound.push_back(item);
    }
    // A probe for every row that a feature binds.
    void bindFeatureRows() {
        for (size_t i = 0; i < kItems.size(); ++i)
            if (!isShopRow(i)) bindProbe(kItems[i]);
    }
    // Gives null both for another class and for a null object, so a test that expects no probe has
    // to check the object itself as well.
    static Probe* probeOf(uikit::Object* o) { return dynamic_cast<Probe*>(o); }

    std::vector<std::string> bound;
};

TEST_F(CommonUIPackageTest, BindsEachItemToTheClassBoundToIt) {
    bindFeatureRows();
    CommonUIPackage::InstallPackage();
    EXPECT_EQ(CommonUIPackage::CommonPackage(), uikit::Package::getByName("Common"));
    for (size_t i = 0; i < kItems.size(); ++i) {
        uikit::Object* o = uikit::Package::createObject(CommonUIPackage::packageName, kItems[i]);
        ASSERT_NE(o, nullptr) << kItems[i];
        if (kItems[i] == "goods_list_item_v2") {
            EXPECT_NE(dynamic_cast<ChrooseItemBase*>(o), nullptr) << "the shop's chooser row";
        } else if (isShopRow(i)) {
            EXPECT_NE(dynamic_cast<AppUICompBaseV2*>(o), nullptr)
                << kItems[i] << " stands on the component base";
        } else {
            ASSERT_NE(probeOf(o), nullptr) << kItems[i];
            EXPECT_EQ(probeOf(o)->boundTo, kItems[i]);
        }
        o->dispose();
    }
    // The component bases ran their set-up while being built.
    auto* row = dynamic_cast<AppUICompBaseV2*>(uikit::Package::createObject("Common", "goods_list_item"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->initialized);
    row->dispose();
    // The message is streamed only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(CommonUIPackageTest, AnItemWithoutAClassBuildsTheToolkitsComponent) {
    // Only the lobby's first row is bound: the rest of the rows are bound all the same.
    bindProbe("levelup_tip");
    // These are the first and last entries of kItems. If an unbound row ended the installation,
    // "jackpot_push" would not build a probe below.
    bindProbe("jackpot_push");
    CommonUIPackage::InstallPackage();
    EXPECT_TRUE(logged(logs, "no class is bound to 'Buycoins'"));
    EXPECT_TRUE(errors.empty()) << errors.front();

    uikit::Object* unbound = uikit::Package::createObject("Common", "Buycoins");
    ASSERT_NE(unbound, nullptr);
    EXPECT_EQ(probeOf(unbound), nullptr);
    EXPECT_NE(unbound->as<uikit::Component>(), nullptr);
    unbound->dispose();
    for (const char* item : {"levelup_tip", "jackpot_push"}) {
        uikit::Object* o = uikit::Package::createObject("Common", item);
        EXPECT_NE(probeOf(o), nullptr) << item;
        o->dispose();
    }
}

TEST_F(CommonUIPackageTest, ABindingTakenBackOrReplacedCountsAtTheNextInstallation) {
    bindProbe("goods_list_item");
    CommonUIPackage::InstallPackage();
    uikit::Object* o = uikit::Package::createObject("Common", "goods_list_item");
    EXPECT_NE(probeOf(o), nullptr) << "a class bound to a shop row replaces the base";
    o->dispose();

    CommonUIPackage::bindItemClass("goods_list_item", {});
    CommonUIPackage::InstallPackage();
    o = uikit::Package::createObject("Common", "goods_list_item");
    EXPECT_EQ(probeOf(o), nullptr);
    EXPECT_NE(dynamic_cast<AppUICompBaseV2*>(o), nullptr) << "taken back, the row stands on the base again";
    o->dispose();
}

TEST_F(CommonUIPackageTest, ItemsTheRowsDoNotListAreBoundAfterThem) {
    bindProbe("TipNumberComponents");
    bindProbe("levelup_tip");
    CommonUIPackage::InstallPackage();
    uikit::Object* o = uikit::Package::createObject("Common", "TipNumberComponents");
    ASSERT_NE(probeOf(o), nullptr);
    EXPECT_EQ(probeOf(o)->boundTo, "TipNumberComponents");
    o->dispose();

    // One the package lacks stops the installation like a row would.
    bindProbe("NoSuchItem");
    CommonUIPackage::InstallPackage();
    EXPECT_TRUE(logged(errors, "no item 'NoSuchItem'"));
}

TEST_F(CommonUIPackageTest, SetsTheSoundAndWaitingIndicatorsFromThePackage) {
    CommonUIPackage::InstallPackage();
    EXPECT_EQ(uikit::Config::buttonSound, uikit::Package::getItemURL("Common", "mp3_button_click"));
    // Equality alone would also hold if neither side had a URL, so the value must be non-empty
    // too.
    EXPECT_FALSE(uikit::Config::buttonSound.empty());
    const std::string waiting = uikit::Package::getItemURL("Common", "WindowModalWaiting");
    EXPECT_FALSE(waiting.empty());
    EXPECT_EQ(uikit::Config::globalModalWaiting, waiting);
    EXPECT_EQ(uikit::Config::windowModalWaiting, waiting);
}

TEST_F(CommonUIPackageTest, ScriptsInstallThePackageThroughItsClassTable) {
    // Cleared so that a sound found afterwards must have been set by the script's call.
    uikit::Config::buttonSound.clear();
    ASSERT_TRUE(script::State::shared().run(R"(
        CommonUIPackage.InstallPackage()
        installed = CommonUIPackage.CommonPackage().name == CommonUIPackage.packageName)",
                                            "=test"));
    EXPECT_FALSE(uikit::Config::buttonSound.empty());
    EXPECT_EQ(script::State::shared().globals().get<bool>("installed"), true);
    auto wrote = script::State::shared().run("CommonUIPackage.packageName = 'Other'", "=test");
    EXPECT_FALSE(wrote) << "the name is read-only";
}

TEST_F(CommonUIPackageTest, BindingsAndTheLoaderExtensionReachEveryPackage) {
    // This package has an item with the same name as a row of the common one, which shows whether
    // a binding goes by name or by URL.
    ASSERT_NE(uikit::Package::addPackageFromBytes(R"(<package id="othr" name="Other">
        <component id="o0" name="setup_panel" width="10" height="10">
          <loader name="pic" width="10" height="10"/>
        </component>
      </package>)",
                                                  "other"),
              nullptr);
    bindProbe("setup_panel");
    // Declared outside the block so that it outlives its registration and its count can be read
    // after the extension is gone.
    LoggingLoaders loaders;
    {
        services::ScopedService<LoaderExtension> installed(&loaders);
        CommonUIPackage::InstallPackage();
        auto* other = uikit::Package::createObject("Other", "setup_panel")->as<uikit::Component>();
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(probeOf(other), nullptr) << "the bindings are per item URL";
        EXPECT_NE(dynamic_cast<LoggingLoader*>(other->getChild("pic")), nullptr)
            << "every loader is the loader class";
        other->dispose();
    }
    // Taken back, the toolkit builds its own loaders again.
    auto* other = uikit::Package::createObject("Other", "setup_panel")->as<uikit::Component>();
    EXPECT_EQ(dynamic_cast<LoggingLoader*>(other->getChild("pic")), nullptr);
    EXPECT_NE(other->getChild("pic"), nullptr);
    other->dispose();
    // The one loader is "pic" from the first build; the second build ran without the extension.
    EXPECT_EQ(loaders.made, 1);
}

TEST_F(CommonUIPackageTest, TakesThePackageFromItsSourceAndStopsAtAMissingItem) {
    // The package as the asset layer would hand it over, without "BoxStar" (the 16th row) and its
    // click sound.
    BundleSource source;
    source.xml = readFile(std::string(SLOT_SOURCE_DIR) + "/content/common/ui/Common.xml");
    // Finds the element by its literal text, so the id, the name and the order of the attributes
    // in Common.xml matter here.
    const size_t start = source.xml.find("<component id=\"c15\" name=\"BoxStar\"");
    ASSERT_NE(start, std::string::npos);
    // Ends just past the first closing tag: one found at 500 gives 512, as the tag has 12
    // characters. This cuts out the whole element as long as no component with a closing tag of
    // its own is nested in it.
    const size_t end = source.xml.find("</component>", start) + std::string("</component>").size();
    source.xml.erase(start, end - start);
    const size_t sound = source.xml.find("<sound");
    // The count runs to the end of the self-closing element: a start of 50 and an end mark at 80
    // give 80 + 2 - 50 = 32 characters.
    source.xml.erase(sound, source.xml.find("/>", sound) + 2 - sound);
    // With the name free, the package that CommonPackage answers below must come from the source.
    uikit::Package::removePackage("Common");
    bindFeatureRows();

    services::ScopedService<UIPackageSource> installed(&source);
    CommonUIPackage::InstallPackage();
    EXPECT_EQ(source.asked, (std::vector<std::string>{"Assets/Res/common/ui/common", "common", "ui"}));
    ASSERT_NE(CommonUIPackage::CommonPackage(), nullptr);
    EXPECT_TRUE(uikit::Config::buttonSound.empty()) << "no click sound in this package";
    EXPECT_TRUE(logged(errors, "no item 'BoxStar'"));

    for (size_t i = 0; i < kItems.size(); ++i) {
        if (i == 15 || isShopRow(i)) continue;
        uikit::Object* o = uikit::Package::createObject("Common", kItems[i]);
        ASSERT_NE(o, nullptr) << kItems[i];
        // Rows 0 to 14 were bound before the stop and build probes. The rows from 16 on come after
        // it: their items still build, but not as the class bound to them.
        EXPECT_EQ(probeOf(o) != nullptr, i < 15) << kItems[i];
        o->dispose();
    }

    uikit::Package::removePackage("Common");
    EXPECT_EQ(CommonUIPackage::CommonPackage(), nullptr) << "a removed package reads as none";
}
