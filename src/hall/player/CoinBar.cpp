#include "hall/player/CoinBar.h"

#include <utility>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "ui/EffectUtil.h"
#include "uikit/Graph.h"

namespace {

void missing(const std::string& who, const char* child) {
    engine::Debug::LogError(who + ": the item lacks its child \"" + child + "\"");
}

}  // namespace

void CoinBar::bindCoinBar(uikit::Component& self, const std::string& who, uikit::EventCallback onCoins,
                          uikit::EventCallback onJade, ShopFreeCoinsListener::Handler onRelief) {
    btnBuyCoins = self.getChild<uikit::Button>("btn_buy2");
    coinsClickArea = self.getChild<uikit::Component>("coins_clickArea");
    jadeClickArea = self.getChild<uikit::Component>("jade_clickArea");
    goldIcon = coinsClickArea ? coinsClickArea->getChild<uikit::Image>("n18") : nullptr;
    txtMyMoney = coinsClickArea ? coinsClickArea->getChild<uikit::TextField>("n27") : nullptr;
    txtDiamond = jadeClickArea ? jadeClickArea->getChild<uikit::TextField>("n32") : nullptr;
    for (auto [found, child] : {std::pair{btnBuyCoins != nullptr, "btn_buy2"},
                                {coinsClickArea != nullptr, "coins_clickArea"},
                                {jadeClickArea != nullptr, "jade_clickArea"},
                                {goldIcon != nullptr, "coins_clickArea.n18"},
                                {txtMyMoney != nullptr, "coins_clickArea.n27"},
                                {txtDiamond != nullptr, "jade_clickArea.n32"}})
        if (!found) missing(who, child);
    if (jadeClickArea) jadeClickArea->onClick.add(onJade);
    if (btnBuyCoins) btnBuyCoins->onClick.add(onCoins);
    if (coinsClickArea) coinsClickArea->onClick.add(onCoins);

    coins.bind(txtMyMoney, txtDiamond);
    coins.showNow();

    freeCoins = self.getController("freeCoins");
    if (!freeCoins) return;
    freeCoinsListener = std::make_unique<ShopFreeCoinsListener>(std::move(onRelief));
    auto* holder = self.getChild<uikit::Graph>("effect");
    if (!holder) {
        missing(who, "effect");
        return;
    }
    if (engine::GameObject* go = EffectUtil::addOwnedPrefab(holder, "common", "pf_icon_lizi"))
        go->transform()->setLocalScale({0.8f, 1, 1});
}
