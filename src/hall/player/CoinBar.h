#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hall/player/CoinCountUp.h"
#include "player/ShopFreeCoinsListener.h"
#include "uikit/Button.h"
#include "uikit/Component.h"
#include "uikit/Controller.h"
#include "uikit/EventListener.h"
#include "uikit/Image.h"
#include "uikit/TextField.h"

// What the top bars share: the relief marker and the compact coin bars (the common package's
// "Buycoins" and the machines' "Buycoins2").

// Page 1 of "freeCoins" once the relief can be collected (0 s or less left), else page 0.
inline void showReliefPage(uikit::Controller* freeCoins, std::int64_t secondsLeft) {
    if (freeCoins) freeCoins->setSelectedIndex(secondsLeft <= 0 ? 1 : 0);
}

// The children and state of a compact coin bar, under the names both bars give them.
struct CoinBar {
    uikit::Button* btnBuyCoins = nullptr;
    uikit::Component* coinsClickArea = nullptr;
    uikit::Component* jadeClickArea = nullptr;
    uikit::Image* goldIcon = nullptr;
    uikit::TextField* txtMyMoney = nullptr;
    uikit::TextField* txtDiamond = nullptr;
    // May be absent; the relief listener and the sparkle come with it.
    uikit::Controller* freeCoins = nullptr;
    std::unique_ptr<ShopFreeCoinsListener> freeCoinsListener;
    // The coin value shown and its running count-up.
    CoinCountUp coins;

    // Binds the children of `self` (each missing one logged under `who`), the shop clicks (coins on
    // "btn_buy2" and "coins_clickArea", gems on "jade_clickArea") and both texts from the player; when
    // the controller "freeCoins" exists, the relief countdown (reported to freeCoinsTimeDown) with its
    // sparkle "pf_icon_lizi" in the graph "effect", 0.8 along x.
    void bindCoinBar(uikit::Component& self, const std::string& who, uikit::EventCallback onCoins,
                     uikit::EventCallback onJade);
    // The relief marker for the seconds left of the cool-down.
    void freeCoinsTimeDown(std::int64_t seconds);
};
