#include "hall/player/TopBarComp.h"

#include "core/DataMonitor.h"
#include "ui/FeatureWindows.h"

void TopBarComp::initComps() {
    AppUICompBaseV2::initComps();
    bindCoinBar(*this, "TopBarComp", {this, &TopBarComp::onCoins}, {this, &TopBarComp::onJade},
                [this](std::int64_t seconds) { freeCoinsTimeDown(seconds); });
}

void TopBarComp::dispose() {
    if (isDisposed()) return;
    coins.stop();
    AppUICompBaseV2::dispose();
    if (freeCoinsListener) freeCoinsListener->Dispose();
}

void TopBarComp::UpdateGold(float duration) {
    coins.UpdateGold(duration);
}

void TopBarComp::freeCoinsTimeDown(std::int64_t seconds) {
    showReliefPage(freeCoins, seconds);
}

void TopBarComp::onCoins() {
    openShop(ShopWindows::GOLD);
}

void TopBarComp::onJade() {
    openShop(ShopWindows::JODGE);
    DataMonitor::report(MonitorType::MT_HallMallClick, "mall_open");
}

void TopBarComp::openShop(int shopType) {
    ShopWindows::open(shopType, "TopBarComp");
}
