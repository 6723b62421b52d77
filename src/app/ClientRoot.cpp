#include "app/ClientRoot.h"

#include <string>

#include "app/AppMediator.h"
#include "core/AppReg.h"
#include "core/Services.h"
#include "engine/Debug.h"
#include "hall/AdvertisementNetProxy.h"
#include "match/MatchProxy.h"
#include "player/UserBufProxy.h"
#include "player/UserProxy.h"
#include "player/UserTaskProxy.h"
#include "rewards/DailyBonusMediator.h"
#include "rewards/DailyBonusNetProxy.h"
#include "rewards/MissionMediator.h"
#include "shop/PayMediator.h"
#include "shop/PayProxy.h"
#include "shop/ShopProxy.h"
#include "slots/engine/SlotProxy.h"

namespace ClientRoot {

void installServices() {}

void registerItemClasses() {}

void registerLobbyHandlers() {}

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

void boot() {
    installServices();
    registerItemClasses();
    registerLobbyHandlers();
    MVC::AppReg* reg = MVC::AppReg::Instance();
    if (!reg) return;
    reg->init();
    reg->RegisterMediator<AppMediator>();
    for (const std::string& name : services::unset())
        engine::Debug::LogWarning("start-up: no implementation of the service \"" + name + "\" is installed");
}

}  // namespace ClientRoot
