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

CoinBarChildren findCoinBarChildren(uikit::Component& bar, const std::string& who) {
    CoinBarChildren c;
    c.btnBuyCoins = bar.getChild<uikit::Button>("btn_buy2");
    c.coinsClickArea = bar.getChild<uikit::Component>("coins_clickArea");
    c.jadeClickArea = bar.getChild<uikit::Component>("jade_clickArea");
    c.goldIcon = c.coinsClickArea ? c.coinsClickArea->getChild<uikit::Image>("n18") : nullptr;
    c.txtMyMoney = c.coinsClickArea ? c.coinsClickArea->getChild<uikit::TextField>("n27") : nullptr;
    c.txtDiamond = c.jadeClickArea ? c.jadeClickArea->getChild<uikit::TextField>("n32") : nullptr;
    for (auto [found, child] : {std::pair{c.btnBuyCoins != nullptr, "btn_buy2"},
                                {c.coinsClickArea != nullptr, "coins_clickArea"},
                                {c.jadeClickArea != nullptr, "jade_clickArea"},
                                {c.goldIcon != nullptr, "coins_clickArea.n18"},
                                {c.txtMyMoney != nullptr, "coins_clickArea.n27"},
                                {c.txtDiamond != nullptr, "jade_clickArea.n32"}})
        if (!found) missing(who, child);
    return c;
}

void placeReliefSparkle(uikit::Component& bar, const std::string& who) {
    auto* holder = bar.getChild<uikit::Graph>("effect");
    if (!holder) {
        missing(who, "effect");
        return;
    }
    if (engine::GameObject* go = EffectUtil::addOwnedPrefab(holder, "common", "pf_icon_lizi"))
        go->transform()->setLocalScale({0.8f, 1, 1});
}
