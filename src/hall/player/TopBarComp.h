#pragma once

#include <cstdint>
#include <memory>

#include "hall/player/CoinCountUp.h"
#include "player/ShopFreeCoinsListener.h"
#include "ui/AppUICompBaseV2.h"
#include "uikit/Button.h"
#include "uikit/Controller.h"
#include "uikit/Image.h"
#include "uikit/TextField.h"

// The compact coin and gem bar, built from the common package's item "Buycoins": the coins counted
// up to the player's points, the gems, the shop on either and the relief marker.
class TopBarComp : public AppUICompBaseV2 {
public:
    TopBarComp() = default;

    uikit::Button* btnBuyCoins = nullptr;
    uikit::Component* coinsClickArea = nullptr;
    uikit::Component* jadeClickArea = nullptr;
    uikit::Image* goldIcon = nullptr;
    uikit::TextField* txtMyMoney = nullptr;
    uikit::TextField* txtDiamond = nullptr;
    // May be absent; the relief listener and the effect come with it.
    uikit::Controller* freeCoins = nullptr;
    std::unique_ptr<ShopFreeCoinsListener> freeCoinsListener;
    // The coin count-up: the value shown (nowValue) and the running tween.
    CoinCountUp coins;

    void initComps() override;
    void dispose() override;

    // Counts the coins to the player's points over duration seconds (0 or less: at once); the gems
    // at once.
    void UpdateGold(float duration);
    void freeCoinsTimeDown(std::int64_t seconds);

private:
    void onCoins();
    void onJade();
    void openShop(int shopType);
};
