#include "app/ClientRoot.h"

#include <memory>
#include <string>
#include <vector>

#include "app/AppMediator.h"
#include "assets/BundlePrefabSource.h"
#include "assets/ImageUrlLoader.h"
#include "core/AppReg.h"
#include "core/Services.h"
#include "core/UrlOpener.h"
#include "engine/Debug.h"
#include "hall/AdvertisementNetProxy.h"
#include "hall/HallItems.h"
#include "hall/LoginOutTeardown.h"
#include "match/MatchItems.h"
#include "match/MatchLobbyHandlers.h"
#include "match/MatchProxy.h"
#include "match/MatchProxyMakers.h"
#include "player/UserBufProxy.h"
#include "player/UserProxy.h"
#include "player/UserTaskProxy.h"
#include "rewards/DailyBonusMediator.h"
#include "rewards/DailyBonusNetProxy.h"
#include "rewards/MissionMediator.h"
#include "rewards/RewardsItems.h"
#include "rewards/RewardsLobbyHandlers.h"
#include "shop/PayMediator.h"
#include "shop/PayProxy.h"
#include "shop/ShopLobbyHandlers.h"
#include "shop/ShopProxy.h"
#include "slots/engine/SlotProxy.h"
#include "ui/Alert.h"
#include "ui/CoinEffect.h"
#include "ui/EffectUtil.h"
#include "ui/LoaderExtension.h"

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

std::vector<std::string> boot() {
    installServices();
    registerItemClasses();
    registerLobbyHandlers();
    if (MVC::AppReg* reg = MVC::AppReg::Instance()) {
        reg->init();
        reg->RegisterMediator<AppMediator>();
    }
    std::vector<std::string> unset = services::unset();
    for (const std::string& name : unset)
        engine::Debug::LogWarning("start-up: no implementation of the service \"" + name + "\" is installed");
    return unset;
}

}  // namespace ClientRoot
