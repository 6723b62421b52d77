#include "ui/CommonUIPackage.h"

#include <memory>
#include <vector>

#include "engine/Debug.h"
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
#include "script/State.h"
#include "ui/Alert.h"
#include "ui/AppUICompBaseV2.h"
#include "ui/ChrooseItemBase.h"
#include "script/Hotfix.h"
#include "uikit/Config.h"

namespace {

CommonUIPackage::PackageSource& packageSource() {
    static CommonUIPackage::PackageSource source;
    return source;
}

uikit::ObjectFactory::LoaderCreator& loaderCreator() {
    static uikit::ObjectFactory::LoaderCreator creator;
    return creator;
}

struct Binding {
    const char* item;
    uikit::ObjectFactory::Creator make;
};

template <class T>
uikit::ObjectFactory::Creator make() {
    return [] { return std::unique_ptr<uikit::Object>(new T()); };
}

// The items of "Common" and the classes the toolkit builds for them, in binding order. The shop's
// rows (welcome, special-deal and coin offers, the shop's goods) are built as the component bases
// those classes derive from until the shop's own classes take their places here.
std::vector<Binding> bindings() {
    using namespace Common::UI::TopBar;
    using namespace SlotMatch;
    return {
        {"levelup_tip", make<LevelUpComp>()},
        {"Buycoins", make<TopBarComp>()},
        {"MissionLevelAwardBar", make<MissionLevelAwardBar>()},
        {"MissionWindowLeft", make<MissionLeftWindow>()},
        {"MissionListItemRenderer", make<MissionItemRenderer>()},
        {"BoxARewardItemrenderer", make<MissionBoxRewardItemRenderer>()},
        {"BoxTipA", make<MissionBoxTip>()},
        {"mission_progress_pop_itemrenderer", make<MissionProgressItemRenderer>()},
        {"bg_playnow", make<PlayGameNowComponent>()},
        {"FreeCoinsRatePanel", make<FreeCoinsRatePanel>()},
        {"RateProgressBar", make<FreeCoinsProgressBar>()},
        {"setup_panel", make<SetUpComp>()},
        {"setup_panel_hall", make<SetUpComp>()},
        {"TopBarV2", make<TopBarV2Component>()},
        {"MaterialTextField", make<MaterialTextField>()},
        {"BoxStar", make<GiftBoxUIComponent>()},
        {"LevelBarV2", make<TopBarLevelComponent>()},
        {"BoxReward", make<GiftBoxRewardUIComponent>()},
        {"ExpBufPanel", make<ExpBufPanel>()},
        {"nonMatch", make<NonMatchPanel>()},
        {"startMatch", make<StartMatchPanel>()},
        {"moreInfo", make<MatchMoreInfoComp>()},
        {"match_more", make<MatchMorePanel>()},
        {"settle_account", make<MatchResultWindow>()},
        {"tournaments_listItem", make<TournamentsListItem>()},
        {"prizeListItem", make<PrizeListItem>()},
        {"switchItem", make<SwitchItem>()},
        {"icon_bonus", make<GameItemIcon>()},
        {"historyListItem", make<HistoryRecordListItem>()},
        {"YEMIAN_STATUS", make<StatusComp>()},
        {"YEMIAN_PROFILE", make<UserInfoComp>()},
        {"level_tip", make<LevelTipComps>()},
        {"status_listItem", make<StatusListItem>()},
        {"welcome_buy_item_renderer", make<AppUICompBaseV2>()},
        {"welcome_buy_item_renderer_2", make<AppUICompBaseV2>()},
        {"special_ledal_item_renderer", make<AppUICompBaseV2>()},
        {"buy_item_renderer", make<AppUICompBaseV2>()},
        {"goods_list_item", make<AppUICompBaseV2>()},
        {"jadge_list_item", make<AppUICompBaseV2>()},
        {"goods_list_item_v2", make<ChrooseItemBase>()},
        {"jackpot_push", make<PushWindow>()},
    };
}

}  // namespace

CommonUIPackage::CommonUIPackage() {
    HOTFIX_CTOR_HOOK();
}

void CommonUIPackage::setPackageSource(PackageSource source) {
    packageSource() = std::move(source);
}

void CommonUIPackage::setLoaderExtension(uikit::ObjectFactory::LoaderCreator creator) {
    loaderCreator() = std::move(creator);
}

uikit::Package* CommonUIPackage::CommonPackage() {
    HOTFIX_STATIC_HOOK(CommonPackage);
    return commonPackageId.empty() ? nullptr : uikit::Package::getById(commonPackageId);
}

void CommonUIPackage::InstallPackage() {
    HOTFIX_STATIC_HOOK(InstallPackage);
    Alert::install();
    exposeToScripts();

    if (loaderCreator()) uikit::ObjectFactory::setLoaderExtension(loaderCreator());

    uikit::Package* pkg = packageSource() ? packageSource()("Assets/Res/common/ui/common", "common", "ui")
                                          : uikit::Package::getByName(packageName);
    commonPackageId = pkg ? pkg->id() : std::string();
    if (!pkg) engine::Debug::LogError("CommonUIPackage: the package '" + packageName + "' is not loaded");

    const uikit::PackageItem* click = pkg ? pkg->getItem("mp3_button_click") : nullptr;
    uikit::Config::buttonSound =
        click && click->type == uikit::ItemType::Sound ? click->url() : std::string();

    const std::string waiting = uikit::Package::getItemURL(packageName, "WindowModalWaiting");
    uikit::Config::globalModalWaiting = waiting;
    uikit::Config::windowModalWaiting = waiting;

    for (Binding& b : bindings()) {
        const std::string url = uikit::Package::getItemURL(packageName, b.item);
        if (url.empty() || !uikit::ObjectFactory::setPackageItemExtension(url, std::move(b.make))) {
            engine::Debug::LogError(std::string("CommonUIPackage: no item '") + b.item + "' in '" +
                                    packageName + "'; the installation stops there");
            return;
        }
    }
}

void CommonUIPackage::exposeToScripts() {
    script::State& lua = script::State::shared();
    script::Ref table = lua.newTable();
    table.set("packageName", packageName);
    table.set("InstallPackage", [] { CommonUIPackage::InstallPackage(); });
    lua.globals().set("CommonUIPackage", table);
}
