#include "app/ClientRoot.h"

#include <memory>
#include <string>
#include <vector>

#include "app/AppMediator.h"
#include "app/GamePackages.h"
#include "app/UnbuiltMachine.h"
#include "assets/BootCore.h"
#include "assets/BundlePrefabSource.h"
#include "assets/BundleUIPackageSource.h"
#include "assets/GameDownLocalData.h"
#include "assets/GameDownQueue.h"
#include "assets/GameSceneManager.h"
#include "assets/ImageUrlLoader.h"
#include "assets/SceneSwitchHooks.h"
#include "config/GameConfigTempProxy.h"
#include "core/AppReg.h"
#include "core/Services.h"
#include "core/UrlOpener.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "hall/AdvertisementNetProxy.h"
#include "hall/HallItems.h"
#include "hall/LoginOutTeardown.h"
#include "hall/MainScene.h"
#include "match/MatchItems.h"
#include "match/MatchLobbyHandlers.h"
#include "match/MatchProxy.h"
#include "match/MatchProxyMakers.h"
#include "match/MatchServices.h"
#include "player/UserBufProxy.h"
#include "player/UserProxy.h"
#include "player/UserTaskProxy.h"
#include "rewards/DailyBonusMediator.h"
#include "rewards/DailyBonusNetProxy.h"
#include "rewards/MissionMediator.h"
#include "rewards/RewardsItems.h"
#include "rewards/RewardsLobbyHandlers.h"
#include "rewards/RewardsServices.h"
#include "shop/PayMediator.h"
#include "shop/PayProxy.h"
#include "shop/ShopLobbyHandlers.h"
#include "shop/ShopProxy.h"
#include "shop/ShopServices.h"
#include "slots/engine/SlotProxy.h"
#include "slots/games/BountyHunter/BountyHunter.h"
#include "ui/Alert.h"
#include "ui/CoinEffect.h"
#include "ui/EffectUtil.h"
#include "ui/FeatureWindows.h"
#include "ui/LoaderExtension.h"
#include "ui/UIPackageSource.h"

namespace ClientRoot {

namespace {

// The lobby's way back into the root mediator once it shows its login panel again.
struct RootLogout : LoginOutTeardown {
    void LoginOutSucceed() override {
        if (AppMediator* root = AppMediator::GetMediator()) root->LoginOutSucceed();
    }
};

// Every loader of the UI packages shows web pictures and bundle textures.
struct ImageLoaders : LoaderExtension {
    std::unique_ptr<uikit::Loader> createLoader() override { return std::make_unique<ImageUrlLoader>(); }
};

// The desktop build opens no browser: the page asked for is written to the log.
struct LoggedUrlOpener : UrlOpener {
    void OpenURL(const std::string& url) override { engine::Debug::Log("open URL: " + url); }
};

// The desktop build has no native side: what it is asked for is written to the log. A page's query
// is left out, as it may carry the login token.
struct LoggedNativeBridge : NativeBridge {
    void startWeb(const std::string& url) override {
        engine::Debug::Log("open web page: " + url.substr(0, url.find_first_of("?#")));
    }
    void timeShowAd(int ms) override {
        engine::Debug::Log("interstitial ad asked for (" + std::to_string(ms) + " ms)");
    }
};

// The download records and the download queue, for the root mediator.
struct PackageDownloads : GamePackages {
    std::shared_ptr<const LocalDB::GameConfigTempData> findUnlockedGame() override {
        return GameDownLocalData::GetUnlockGameDataTemp();
    }
    // The background downloads stop with the account that started them.
    void stopGameDownloads() override {
        // The queue first, so that no waiting download starts when a running one stops.
        GameDownQueue::instance().Dispose();
        for (auto& [name, controller] : GameDownLocalData::cacheDict())
            if (controller && controller->IsLoading() && controller->IsDownLoaderMode) controller->StopLoad();
    }
};

// What a scene switch tells the slot state and the missions.
struct SceneHooks : SceneSwitchHooks {
    void gameChosen(int32_t gameId, const std::string& packageName) override {
        if (SlotProxy* slot = SlotProxy::getProxy()) {
            slot->gameId = gameId;
            slot->packageName = packageName;
        }
    }
    void loadingScreenGone() override {
        if (MissionMediator* missions = MissionMediator::GetMediator()) missions->ClearMissionCollection();
    }
};

struct Core : BootCore {
    void registerRoot() override {
        if (MVC::AppReg* reg = MVC::AppReg::Instance()) {
            reg->init();
            reg->RegisterMediator<AppMediator>();
        }
    }
    void registerScenes() override { ClientRoot::registerScenes(); }
};

// The scene builders of the machines this build carries, by package name.
const std::map<std::string, engine::Engine::SceneBuilder>& machineScenes() {
    static const std::map<std::string, engine::Engine::SceneBuilder> scenes{
        {SlotBountyHunter::kPackage, SlotBountyHunter::sceneBuilder()},
    };
    return scenes;
}

}  // namespace

void installServices() {
    // A service installed before the boot (a test's recorder) is kept.
    auto provide = []<class I>(I& impl) {
        if (!services::get<I>()) services::set<I>(&impl);
    };
    provide(Alert::service());
    provide(EffectUtil::coinByLineEffect());
    static RootLogout logout;
    provide(static_cast<LoginOutTeardown&>(logout));
    static BundlePrefabSource prefabs;
    provide(static_cast<PrefabSource&>(prefabs));
    static ImageLoaders imageLoaders;
    provide(static_cast<LoaderExtension&>(imageLoaders));
    static LoggedUrlOpener urlOpener;
    provide(static_cast<UrlOpener&>(urlOpener));
    static BundleUIPackageSource uiPackages;
    provide(static_cast<UIPackageSource&>(uiPackages));
    static PackageDownloads downloads;
    provide(static_cast<GamePackages&>(downloads));
    static SceneHooks sceneHooks;
    provide(static_cast<SceneSwitchHooks&>(sceneHooks));
    static Core core;
    provide(static_cast<BootCore&>(core));
    // The features' windows and services the lobby's bars and the machines call.
    static ShopServices shop;
    provide(static_cast<ShopWindows&>(shop));
    provide(static_cast<SlotShopService&>(shop));
    static RewardsServices rewards;
    provide(static_cast<RewardsWindows&>(rewards));
    static RewardsPushService notices;
    provide(static_cast<SlotPushService&>(notices));
    static SlotMatch::MatchServices match;
    provide(static_cast<MatchWindows&>(match));
    static LoggedNativeBridge native;
    provide(static_cast<NativeBridge&>(native));
}

void registerScenes() {
    engine::Engine::registerScene(GameSceneManager::HALL_SCENE,
                                  [] { engine::GameObject::New("MainScene")->AddComponent<MainScene>(); });
    // Nothing: the loading screen on the UI root stays while a machine's package is fetched.
    engine::Engine::registerScene(GameSceneManager::EMPTY_SCENE, [] {});
    LocalDB::GameConfigTempProxy* games = LocalDB::GameConfigTempProxy::GetProxy();
    if (!games) return;
    for (const auto& row : games->GetData()) {
        if (!row || row->PackageName.empty() || engine::Engine::hasScene(row->PackageName)) continue;
        auto machine = machineScenes().find(row->PackageName);
        if (machine != machineScenes().end()) {
            engine::Engine::registerScene(row->PackageName, machine->second);
        } else {
            const std::string package = row->PackageName;
            engine::Engine::registerScene(package, [package] {
                engine::GameObject::New("UnbuiltMachine")->AddComponent<UnbuiltMachine>()->package = package;
            });
        }
    }
}

void registerItemClasses() {
    HallItems::registerClasses();
    RewardsItems::registerClasses();
    SlotMatch::MatchItems::registerClasses();
    // The tournament model and requests, which the window base and the login view register by key.
    SlotMatch::MatchProxyMakers::add();
}

void registerLobbyHandlers() {
    // Handlers of one event run in this order: the shop takes the month card first, as the requests
    // of the first lobby login go out in this order.
    ShopLobbyHandlers::subscribe();
    RewardsLobbyHandlers::subscribe();
    SlotMatch::MatchLobbyHandlers::subscribe();
}

void registerLongLived(MVC::AppReg& reg) {
    reg.RegisterProxy<UserProxy>();
    reg.RegisterProxy<UserBufProxy>();
    reg.RegisterProxy<UserTaskProxy>();
    reg.RegisterProxy<ShopProxy>();
    reg.RegisterProxy<SlotProxy>();
    reg.RegisterProxy<SlotMatch::MatchProxy>();
    reg.RegisterProxy<SlotDailyBonus::DailyBonusNetProxy>();
    reg.RegisterProxy<PayProxy>();
    reg.RegisterProxy<SlotAdvertisement::AdvertisementNetProxy>();
    reg.RegisterMediator<MissionMediator>();
    reg.RegisterMediator<PayMediator>();
    reg.RegisterMediator<SlotDailyBonus::DailyBonusMediator>();
}

std::vector<std::string> prepare() {
    installServices();
    registerItemClasses();
    registerLobbyHandlers();
    std::vector<std::string> unset = services::unset();
    for (const std::string& name : unset)
        engine::Debug::LogWarning("start-up: no implementation of the service \"" + name + "\" is installed");
    return unset;
}

std::vector<std::string> boot() {
    std::vector<std::string> unset = prepare();
    if (BootCore* core = services::get<BootCore>()) core->registerRoot();
    return unset;
}

}  // namespace ClientRoot
