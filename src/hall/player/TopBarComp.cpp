#include "hall/player/TopBarComp.h"

#include <string>
#include <utility>

#include "core/DataMonitor.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "ui/EffectUtil.h"
#include "ui/FeatureWindows.h"
#include "uikit/Graph.h"

void TopBarComp::initComps() {
    btnBuyCoins = getChild<uikit::Button>("btn_buy2");
    coinsClickArea = getChild<uikit::Component>("coins_clickArea");
    jadeClickArea = getChild<uikit::Component>("jade_clickArea");
    goldIcon = coinsClickArea ? coinsClickArea->getChild<uikit::Image>("n18") : nullptr;
    txtMyMoney = coinsClickArea ? coinsClickArea->getChild<uikit::TextField>("n27") : nullptr;
    txtDiamond = jadeClickArea ? jadeClickArea->getChild<uikit::TextField>("n32") : nullptr;
    for (auto [found, child] : {std::pair{btnBuyCoins != nullptr, "btn_buy2"},
                                {coinsClickArea != nullptr, "coins_clickArea"},
                                {jadeClickArea != nullptr, "jade_clickArea"},
                                {goldIcon != nullptr, "coins_clickArea.n18"},
                                {txtMyMoney != nullptr, "coins_clickArea.n27"},
                                {txtDiamond != nullptr, "jade_clickArea.n32"}})
        if (!found)
            engine::Debug::LogError(std::string("TopBarComp: the item lacks its child \"") + child + "\"");

    if (jadeClickArea) jadeClickArea->onClick.add({this, &TopBarComp::onJade});
    if (btnBuyCoins) btnBuyCoins->onClick.add({this, &TopBarComp::onCoins});
    if (coinsClickArea) coinsClickArea->onClick.add({this, &TopBarComp::onCoins});

    coins.bind(txtMyMoney, txtDiamond);
    coins.showNow();

    freeCoins = getController("freeCoins");
    if (!freeCoins) return;
    freeCoinsListener =
        std::make_unique<ShopFreeCoinsListener>([this](std::int64_t seconds) { freeCoinsTimeDown(seconds); });
    auto* holder = getChild<uikit::Graph>("effect");
    if (!holder) {
        engine::Debug::LogError("TopBarComp: the item lacks its child \"effect\"");
        return;
    }
    engine::GameObject* effect = EffectUtil::getParticleGO("pf_icon_lizi", "common", "prefab");
    if (!effect) return;
    effect->transform()->setLocalScale({0.8f, 1, 1});
    holder->setNativeObject(effect);
    holder->destroyNativeOnDispose = true;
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
    if (freeCoins) freeCoins->setSelectedIndex(seconds <= 0 ? 1 : 0);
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
