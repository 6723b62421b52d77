#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "player/ShopFreeCoinsListener.h"
#include "uikit/Button.h"
#include "uikit/Component.h"
#include "uikit/Controller.h"
#include "uikit/EventListener.h"
#include "uikit/Image.h"
#include "uikit/TextField.h"

// What the top bars share: the relief marker and the binding of the compact coin bars (the common
// package's "Buycoins" and the machines' "Buycoins2").

// Page 1 of "freeCoins" once the relief can be collected (0 s or less left), else page 0.
inline void showReliefPage(uikit::Controller* freeCoins, std::int64_t secondsLeft) {
    if (freeCoins) freeCoins->setSelectedIndex(secondsLeft <= 0 ? 1 : 0);
}

struct CoinBarChildren {
    uikit::Button* btnBuyCoins = nullptr;
    uikit::Component* coinsClickArea = nullptr;
    uikit::Component* jadeClickArea = nullptr;
    uikit::Image* goldIcon = nullptr;
    uikit::TextField* txtMyMoney = nullptr;
    uikit::TextField* txtDiamond = nullptr;
};

// The coin and gem children of a compact bar; each missing one is logged under `who`.
CoinBarChildren findCoinBarChildren(uikit::Component& bar, const std::string& who);
// The relief marker's sparkle "pf_icon_lizi" in the bar's graph "effect", 0.8 along x.
void placeReliefSparkle(uikit::Component& bar, const std::string& who);

// Fills the bar's fields of those names: the children, the shop clicks (coins on "btn_buy2" and
// "coins_clickArea", gems on "jade_clickArea"), both texts from the player, and when the controller
// "freeCoins" exists the relief countdown (the bar's freeCoinsTimeDown) with its sparkle.
template <class Bar>
void bindCoinBar(Bar& bar, const std::string& who, uikit::EventCallback onCoins,
                 uikit::EventCallback onJade) {
    uikit::Component& self = bar;
    const CoinBarChildren found = findCoinBarChildren(self, who);
    bar.btnBuyCoins = found.btnBuyCoins;
    bar.coinsClickArea = found.coinsClickArea;
    bar.jadeClickArea = found.jadeClickArea;
    bar.goldIcon = found.goldIcon;
    bar.txtMyMoney = found.txtMyMoney;
    bar.txtDiamond = found.txtDiamond;
    if (found.jadeClickArea) found.jadeClickArea->onClick.add(onJade);
    if (found.btnBuyCoins) found.btnBuyCoins->onClick.add(onCoins);
    if (found.coinsClickArea) found.coinsClickArea->onClick.add(onCoins);

    bar.coins.bind(found.txtMyMoney, found.txtDiamond);
    bar.coins.showNow();

    bar.freeCoins = self.getController("freeCoins");
    if (!bar.freeCoins) return;
    Bar* owner = &bar;
    bar.freeCoinsListener = std::make_unique<ShopFreeCoinsListener>(
        [owner](std::int64_t seconds) { owner->freeCoinsTimeDown(seconds); });
    placeReliefSparkle(self, who);
}
