/*
 * Turns the calls of the lobby's bars and the machines into work for the shop window and the two
 * shop proxies. Each call looks its target up afresh and does without it when it is absent.
 */
#include "shop/ShopServices.h"

#include <string>

#include "engine/Debug.h"
#include "shop/PayProxy.h"
#include "shop/ShopProxy.h"
#include "shop/ShopWindow.h"
#include "ui/SceneWindowMgr.h"

void ShopServices::showShop(int shopType, bool modal) {
    // The plain number is checked here, so a wrong tab is logged and no window opens.
    std::optional<ShopType> type = ShopWindow::typeOf(shopType);
    if (!type) {
        engine::Debug::LogError("shop: there is no shop tab " + std::to_string(shopType));
        return;
    }
    if (SceneWindowMgr* windows = SceneWindowMgr::instance())
        windows->ShowWin<ShopWindow>(*type, modal, true);
}

void ShopServices::RequestPayData(int type, bool cancelShop) {
    PayProxy* pay = PayProxy::getProxy();
    if (!pay) {
        engine::Debug::LogWarning("shop: no purchase-offer proxy is registered; no offers are asked for");
        return;
    }
    pay->RequestPayData(type, cancelShop);
}

bool ShopServices::monthCardOwned() {
    ShopProxy* shop = ShopProxy::getProxy();
    // Without the proxy the card counts as not owned; otherwise any value above 0 owns it.
    return shop && shop->haveTobuyMonthCard > 0;
}

// The month-card offer record comes with the month-card offer itself.
std::optional<ShopWindows::MonthCardOffer> ShopServices::monthCardOffer() {
    return std::nullopt;
}

void ShopServices::buyMonthCard() {
    engine::Debug::LogWarning("shop: the month card cannot be bought yet");
}
