#pragma once

#include "hall/player/CoinBar.h"
#include "ui/AppUICompBaseV2.h"

// The compact coin and gem bar, built from the common package's item "Buycoins": the coins counted
// up to the player's points, the gems, the shop on either and the relief marker.
class TopBarComp : public AppUICompBaseV2, public CoinBar {
public:
    TopBarComp() = default;

    void initComps() override;
    void dispose() override;

    // Counts the coins to the player's points over duration seconds (0 or less: at once); the gems
    // at once.
    void UpdateGold(float duration);

private:
    void onCoins();
    void onJade();
    void openShop(int shopType);
};
