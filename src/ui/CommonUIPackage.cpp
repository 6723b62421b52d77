#include "ui/CommonUIPackage.h"

#include <map>
#include <vector>

#include "core/Services.h"
#include "engine/Debug.h"
#include "script/HotfixCall.h"
#include "ui/AppUICompBaseV2.h"
#include "ui/ChrooseItemBase.h"
#include "ui/LoaderExtension.h"
#include "ui/UIPackageSource.h"
#include "uikit/Config.h"
#include "uikit/Loader.h"

namespace {

using uikit::ObjectFactory;

struct Row {
    const char* item;
    // What the item builds while no class is bound to it: the shop's rows stand on the component
    // bases until the shop's own classes take their places.
    uikit::ObjectFactory::Creator standIn;
};

// The items of "Common" in binding order: the lobby's, the missions' and free coins', the
// tournaments', the shop's and the jackpot notice.
const std::vector<Row>& rows() {
    static const std::vector<Row> all = {
        {"levelup_tip", {}},
        {"Buycoins", {}},
        {"MissionLevelAwardBar", {}},
        {"MissionWindowLeft", {}},
        {"MissionListItemRenderer", {}},
        {"BoxARewardItemrenderer", {}},
        {"BoxTipA", {}},
        {"mission_progress_pop_itemrenderer", {}},
        {"bg_playnow", {}},
        {"FreeCoinsRatePanel", {}},
        {"RateProgressBar", {}},
        {"setup_panel", {}},
        {"setup_panel_hall", {}},
        {"TopBarV2", {}},
        {"MaterialTextField", {}},
        {"BoxStar", {}},
        {"LevelBarV2", {}},
        {"BoxReward", {}},
        {"ExpBufPanel", {}},
        {"nonMatch", {}},
        {"startMatch", {}},
        {"moreInfo", {}},
        {"match_more", {}},
        {"settle_account", {}},
        {"tournaments_listItem", {}},
        {"prizeListItem", {}},
        {"switchItem", {}},
        {"icon_bonus", {}},
        {"historyListItem", {}},
        {"YEMIAN_STATUS", {}},
        {"YEMIAN_PROFILE", {}},
        {"level_tip", {}},
        {"status_listItem", {}},
        {"welcome_buy_item_renderer", ObjectFactory::creatorOf<AppUICompBaseV2>()},
        {"welcome_buy_item_renderer_2", ObjectFactory::creatorOf<AppUICompBaseV2>()},
        {"special_ledal_item_renderer", ObjectFactory::creatorOf<AppUICompBaseV2>()},
        {"buy_item_renderer", ObjectFactory::creatorOf<AppUICompBaseV2>()},
        {"goods_list_item", ObjectFactory::creatorOf<AppUICompBaseV2>()},
        {"jadge_list_item", ObjectFactory::creatorOf<AppUICompBaseV2>()},
        {"goods_list_item_v2", ObjectFactory::creatorOf<ChrooseItemBase>()},
        {"jackpot_push", {}},
    };
    return all;
}

// The classes the features bound, by item, and the bound items that the rows do not list, in the
// order they were first bound (they are bound after the rows).
struct Bound {
    std::map<std::string, uikit::ObjectFactory::Creator, std::less<>> classes;
    std::vector<std::string> extra;
};

Bound& bound() {
    static Bound b;
    return b;
}

bool listed(const std::string& item) {
    for (const Row& r : rows())
        if (item == r.item) return true;
    return false;
}

}  // namespace

CommonUIPackage::CommonUIPackage() {
    HOTFIX_CTOR_HOOK();
}

void CommonUIPackage::bindItemClass(const std::string& item, uikit::ObjectFactory::Creator make) {
    Bound& b = bound();
    if (!make) {
        b.classes.erase(item);
        std::erase(b.extra, item);
        return;
    }
    if (!b.classes.count(item) && !listed(item)) b.extra.push_back(item);
    b.classes[item] = std::move(make);
}

uikit::Package* CommonUIPackage::CommonPackage() {
    HOTFIX_STATIC_HOOK(CommonPackage);
    return commonPackageId.empty() ? nullptr : uikit::Package::getById(commonPackageId);
}

void CommonUIPackage::InstallPackage() {
    HOTFIX_STATIC_HOOK(InstallPackage);

    // Asked for each loader, so that a loader extension taken back leaves the toolkit's own.
    if (services::get<LoaderExtension>()) {
        uikit::ObjectFactory::setLoaderExtension([]() -> std::unique_ptr<uikit::Loader> {
            LoaderExtension* ext = services::get<LoaderExtension>();
            return ext ? ext->createLoader() : nullptr;
        });
    }

    uikit::Package* pkg = loadUIPackage("Assets/Res/common/ui/common", "common", "ui", packageName);
    commonPackageId = pkg ? pkg->id() : std::string();
    if (!pkg) engine::Debug::LogError("CommonUIPackage: the package '" + packageName + "' is not loaded");

    const uikit::PackageItem* click = pkg ? pkg->getItem("mp3_button_click") : nullptr;
    if (pkg && (!click || click->type != uikit::ItemType::Sound))
        engine::Debug::LogFault("CommonUIPackage: no sound 'mp3_button_click' in '" + packageName + "'");
    uikit::Config::buttonSound =
        click && click->type == uikit::ItemType::Sound ? click->url() : std::string();

    const std::string waiting = uikit::Package::getItemURL(packageName, "WindowModalWaiting");
    uikit::Config::globalModalWaiting = waiting;
    uikit::Config::windowModalWaiting = waiting;

    // Every item is looked up, bound or not, so that the installation stops at the same row.
    auto bind = [](const std::string& item, const uikit::ObjectFactory::Creator& standIn) {
        auto it = bound().classes.find(item);
        const uikit::ObjectFactory::Creator& make = it != bound().classes.end() ? it->second : standIn;
        const std::string url = uikit::Package::getItemURL(packageName, item);
        if (url.empty() || (make && !uikit::ObjectFactory::setPackageItemExtension(url, make))) {
            engine::Debug::LogError("CommonUIPackage: no item '" + item + "' in '" + packageName +
                                    "'; the installation stops there");
            return false;
        }
        if (!make)
            engine::Debug::LogWarning("CommonUIPackage: no class is bound to '" + item +
                                      "'; it builds as the toolkit's component");
        return true;
    };
    for (const Row& row : rows())
        if (!bind(row.item, row.standIn)) return;
    for (const std::string& item : bound().extra)
        if (!bind(item, {})) return;
}

// bindItemClass is left out: it takes C++ creators.
void CommonUIPackage::scriptBind(script::Binder<CommonUIPackage>& b) {
    b.name("CommonUIPackage")
        .staticProperty("packageName", [] { return packageName; })
        .hookedFunction(SCRIPT_HOOKED_FUNCTION(CommonUIPackage, InstallPackage))
        .hookedFunction(SCRIPT_HOOKED_FUNCTION(CommonUIPackage, CommonPackage));
}

SCRIPT_GLOBAL_CLASS(CommonUIPackage);
