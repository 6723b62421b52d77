/*
 * Wires the compact coin bar: the shared CoinBar part shows the amounts, and clicks on coins or
 * gems open the shop on the matching page.
 */
#include "hall/player/TopBarComp.h"

#include "core/DataMonitor.h"
#include "ui/FeatureWindows.h"

void TopBarComp::initComps() {
    AppUICompBaseV2::initComps();
    bindCoinBar(*this, "TopBarComp", {this, &TopBarComp::onCoins}, {this, &TopBarComp::onJade});
}

void TopBarComp::dispose() {
    if (isDisposed()) return;
    // Stopped before the base class disposes the component, so no counting step runs on it
    // afterwards.
    coins.stop();
    AppUICompBaseV2::dispose();
    // Its destructor ends the countdown.
    freeCoinsListener.reset();
}

void TopBarComp::UpdateGold(float duration) {
    coins.UpdateGold(duration);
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
