/*
 * Wires a compact coin bar to the component that hosts it: the shop clicks, both balance texts
 * and, where the item has the controller, the relief marker. After binding, the count-up object
 * owns what the texts show, and the relief listener drives the marker's page.
 */
#include "hall/player/CoinBar.h"

#include "engine/GameObject.h"
#include "ui/EffectUtil.h"
#include "ui/ItemChildren.h"
#include "uikit/Graph.h"

void CoinBar::bindCoinBar(uikit::Component& self, const std::string& who, uikit::EventCallback onCoins,
                          uikit::EventCallback onJade) {
    btnBuyCoins = self.getChild<uikit::Button>("btn_buy2");
    coinsClickArea = self.getChild<uikit::Component>("coins_clickArea");
    jadeClickArea = self.getChild<uikit::Component>("jade_clickArea");
    // The icon and texts sit inside the click areas, so without an area its inner pointers are
    // null too and are logged along with it.
    goldIcon = coinsClickArea ? coinsClickArea->getChild<uikit::Image>("n18") : nullptr;
    txtMyMoney = coinsClickArea ? coinsClickArea->getChild<uikit::TextField>("n27") : nullptr;
    txtDiamond = jadeClickArea ? jadeClickArea->getChild<uikit::TextField>("n32") : nullptr;
    logMissingChildren(who, {{btnBuyCoins != nullptr, "btn_buy2"},
                             {coinsClickArea != nullptr, "coins_clickArea"},
                             {jadeClickArea != nullptr, "jade_clickArea"},
                             {goldIcon != nullptr, "coins_clickArea.n18"},
                             {txtMyMoney != nullptr, "coins_clickArea.n27"},
                             {txtDiamond != nullptr, "jade_clickArea.n32"}});
    if (jadeClickArea) jadeClickArea->onClick.add(onJade);
    if (btnBuyCoins) btnBuyCoins->onClick.add(onCoins);
    if (coinsClickArea) coinsClickArea->onClick.add(onCoins);

    // The texts are handed over before the first write, which would otherwise reach no field.
    coins.bind(txtMyMoney, txtDiamond);
    coins.showNow();

    freeCoins = self.getController("freeCoins");
    if (!freeCoins) return;
    // The callback keeps this bar's address, so the bar must not move while the listener lives.
    freeCoinsListener =
        std::make_unique<ShopFreeCoinsListener>([this](std::int64_t seconds) { freeCoinsTimeDown(seconds); });
    auto* holder = self.getChild<uikit::Graph>("effect");
    if (!holder) {
        logMissingChild(who, "effect");
        return;
    }
    if (engine::GameObject* go = EffectUtil::addOwnedPrefab(holder, "common", "pf_icon_lizi"))
        go->transform()->setLocalScale({0.8f, 1, 1});
}

// With 1 second left the marker stays on page 0; at 0 or below it turns to page 1.
void CoinBar::freeCoinsTimeDown(std::int64_t seconds) {
    showReliefPage(freeCoins, seconds);
}
