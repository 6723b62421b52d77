#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "core/AlertHook.h"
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
#include "match/GameItemIcon.h"
#include "match/HistoryRecordListItem.h"
#include "match/MatchMoreInfoComp.h"
#include "match/MatchMorePanel.h"
#include "match/MatchResultWindow.h"
#include "match/NonMatchPanel.h"
#include "match/PrizeListItem.h"
#include "match/StartMatchPanel.h"
#include "match/SwitchItem.h"
#include "match/TournamentsListItem.h"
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
#include "ui/AppUICompBaseV2.h"
#include "ui/ChrooseItemBase.h"
#include "ui/CommonUIPackage.h"
#include "uikit/Config.h"
#include "uikit/Loader.h"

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

// Every binding of the common package, in binding order.
std::vector<Row> rows() {
    using namespace Common::UI::TopBar;
    using namespace SlotMatch;
    return {
        {"levelup_tip", is<LevelUpComp>(), "LevelUpComp"},
        {"Buycoins", is<TopBarComp>(), "TopBarComp"},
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
        {"setup_panel", is<SetUpComp>(), "SetUpComp"},
        {"setup_panel_hall", is<SetUpComp>(), "SetUpComp"},
        {"TopBarV2", is<TopBarV2Component>(), "TopBarV2Component"},
        {"MaterialTextField", is<MaterialTextField>(), "MaterialTextField"},
        {"BoxStar", is<GiftBoxUIComponent>(), "GiftBoxUIComponent"},
        {"LevelBarV2", is<TopBarLevelComponent>(), "TopBarLevelComponent"},
        {"BoxReward", is<GiftBoxRewardUIComponent>(), "GiftBoxRewardUIComponent"},
        {"ExpBufPanel", is<ExpBufPanel>(), "ExpBufPanel"},
        {"nonMatch", is<NonMatchPanel>(), "NonMatchPanel"},
        {"startMatch", is<StartMatchPanel>(), "StartMatchPanel"},
        {"moreInfo", is<MatchMoreInfoComp>(), "MatchMoreInfoComp"},
        {"match_more", is<MatchMorePanel>(), "MatchMorePanel"},
        {"settle_account", is<MatchResultWindow>(), "MatchResultWindow"},
        {"tournaments_listItem", is<TournamentsListItem>(), "TournamentsListItem"},
        {"prizeListItem", is<PrizeListItem>(), "PrizeListItem"},
        {"switchItem", is<SwitchItem>(), "SwitchItem"},
        {"icon_bonus", is<GameItemIcon>(), "GameItemIcon"},
        {"historyListItem", is<HistoryRecordListItem>(), "HistoryRecordListItem"},
        {"YEMIAN_STATUS", is<StatusComp>(), "StatusComp"},
        {"YEMIAN_PROFILE", is<UserInfoComp>(), "UserInfoComp"},
        {"level_tip", is<LevelTipComps>(), "LevelTipComps"},
        {"status_listItem", is<StatusListItem>(), "StatusListItem"},
        {"welcome_buy_item_renderer", is<AppUICompBaseV2>(), "AppUICompBaseV2"},
        {"welcome_buy_item_renderer_2", is<AppUICompBaseV2>(), "AppUICompBaseV2"},
        {"special_ledal_item_renderer", is<AppUICompBaseV2>(), "AppUICompBaseV2"},
        {"buy_item_renderer", is<AppUICompBaseV2>(), "AppUICompBaseV2"},
        {"goods_list_item", is<AppUICompBaseV2>(), "AppUICompBaseV2"},
        {"jadge_list_item", is<AppUICompBaseV2>(), "AppUICompBaseV2"},
        {"goods_list_item_v2", is<ChrooseItemBase>(), "ChrooseItemBase"},
        {"jackpot_push", is<PushWindow>(), "PushWindow"},
    };
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LoggingLoader : public uikit::Loader {};

}  // namespace

class CommonUIPackageTest : public UIFixture {
protected:
    void TearDown() override {
        CommonUIPackage::setPackageSource({});
        CommonUIPackage::setLoaderExtension({});
        UIFixture::TearDown();
    }
};

TEST_F(CommonUIPackageTest, BindsEveryItemToItsClass) {
    CommonUIPackage::InstallPackage();
    EXPECT_EQ(CommonUIPackage::CommonPackage(), uikit::Package::getByName("Common"));
    const std::vector<Row> table = rows();
    ASSERT_EQ(table.size(), 41u);
    for (const Row& row : table) {
        uikit::Object* o = uikit::Package::createObject(CommonUIPackage::packageName, row.item);
        ASSERT_NE(o, nullptr) << row.item;
        EXPECT_TRUE(row.check(o)) << row.item << " should build a " << row.cls;
        o->dispose();
    }
    // The bound component bases ran their set-up while being built.
    auto* v2 = dynamic_cast<AppUICompBaseV2*>(uikit::Package::createObject("Common", "TopBarV2"));
    EXPECT_TRUE(v2->initialized);
    v2->dispose();
    EXPECT_TRUE(AlertHook::installed()) << "the message boxes are handed down at the installation";
}

TEST_F(CommonUIPackageTest, SetsTheSoundAndWaitingIndicatorsFromThePackage) {
    CommonUIPackage::InstallPackage();
    EXPECT_EQ(uikit::Config::buttonSound, uikit::Package::getItemURL("Common", "mp3_button_click"));
    EXPECT_FALSE(uikit::Config::buttonSound.empty());
    const std::string waiting = uikit::Package::getItemURL("Common", "WindowModalWaiting");
    EXPECT_FALSE(waiting.empty());
    EXPECT_EQ(uikit::Config::globalModalWaiting, waiting);
    EXPECT_EQ(uikit::Config::windowModalWaiting, waiting);
}

TEST_F(CommonUIPackageTest, BindingsBelongToTheCommonPackageOnly) {
    ASSERT_NE(uikit::Package::addPackageFromBytes(R"(<package id="othr" name="Other">
        <component id="o0" name="setup_panel" width="10" height="10">
          <loader name="pic" width="10" height="10"/>
        </component>
      </package>)",
                                                  "other"),
              nullptr);
    CommonUIPackage::setLoaderExtension([] { return std::unique_ptr<uikit::Loader>(new LoggingLoader()); });
    CommonUIPackage::InstallPackage();
    auto* other = uikit::Package::createObject("Other", "setup_panel")->as<uikit::Component>();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(dynamic_cast<SetUpComp*>(other), nullptr);
    EXPECT_NE(dynamic_cast<LoggingLoader*>(other->getChild("pic")), nullptr)
        << "every loader is the loader class";
    other->dispose();
}

TEST_F(CommonUIPackageTest, TakesThePackageFromItsSourceAndStopsAtAMissingItem) {
    // The package as the asset layer would hand it over, without "BoxStar" (the 16th binding).
    std::string xml = readFile(std::string(SLOT_SOURCE_DIR) + "/content/UI/Common.xml");
    const size_t start = xml.find("<component id=\"c15\" name=\"BoxStar\"");
    ASSERT_NE(start, std::string::npos);
    const size_t end = xml.find("</component>", start) + std::string("</component>").size();
    xml.erase(start, end - start);
    xml.erase(xml.find("<sound"), xml.find("/>", xml.find("<sound")) + 2 - xml.find("<sound"));
    uikit::Package::removePackage("Common");

    std::vector<std::string> asked;
    CommonUIPackage::setPackageSource(
        [&](const std::string& path, const std::string& scene, const std::string& folder) {
            asked = {path, scene, folder};
            return uikit::Package::addPackageFromBytes(xml, "common bundle");
        });
    CommonUIPackage::InstallPackage();
    EXPECT_EQ(asked, (std::vector<std::string>{"Assets/Res/common/ui/common", "common", "ui"}));
    ASSERT_NE(CommonUIPackage::CommonPackage(), nullptr);
    EXPECT_TRUE(uikit::Config::buttonSound.empty()) << "no click sound in this package";
    EXPECT_TRUE(logged(errors, "no item 'BoxStar'"));

    const std::vector<Row> table = rows();
    for (size_t i = 0; i < table.size(); ++i) {
        if (i == 15) continue;
        uikit::Object* o = uikit::Package::createObject("Common", table[i].item);
        ASSERT_NE(o, nullptr) << table[i].item;
        EXPECT_EQ(table[i].check(o), i < 15) << table[i].item;
        o->dispose();
    }

    uikit::Package::removePackage("Common");
    EXPECT_EQ(CommonUIPackage::CommonPackage(), nullptr) << "a removed package reads as none";
}
