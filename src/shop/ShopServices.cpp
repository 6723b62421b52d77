#include "shop/ShopServices.h"

#include <string>

#include "engine/Debug.h"
#include "shop/PayProxy.h"
#include "shop/ShopWindow.h"
#include "ui/SceneWindowMgr.h"

void ShopServices::showShop(int shopType, bool modal) {
    std::optional<ShopType> type = ShopWindow::typeOf(shopType);
    if (!type) {
        engine::Debug::LogError("shop: there is no shop tab " + std::to_string(shopType));
        return;
    }
    if (SceneWindowMgr* windows = SceneWindowMgr::instance())
        windows->ShowWin<ShopWindow>(*type, modal, true);
}

void ShopServices::RequestPayData(int type, bool cancelShop) {
    if (!PayProxy::getProxy()) {
        engine::Debug::LogWarning("shop: no purchase-offer proxy is registered; no offers are asked for");
        return;
    }
    // The offer request and the window its reply opens come with the purchase offers.
    engine::Debug::LogWarning("shop: purchase offers of type " + std::to_string(type) +
                              (cancelShop ? " (shop closed)" : "") + " cannot be asked for yet");
}

bool ShopServices::monthCardOwned() {
    return false;
}

std::optional<ShopWindows::MonthCardOffer> ShopServices::monthCardOffer() {
    return std::nullopt;
}

void ShopServices::buyMonthCard() {
    engine::Debug::LogWarning("shop: the month card cannot be bought yet");
}
