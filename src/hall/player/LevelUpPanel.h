#pragma once

#include "ui/AppUICompBaseV2.h"
#include "uikit/Button.h"
#include "uikit/TextField.h"

// The level-up panel inside a machine (the in-game top bar's "levelPanel", the machines' item
// "LevelPanel"): what the player's new level brings.
class LevelUpPanel : public AppUICompBaseV2 {
public:
    LevelUpPanel() = default;

    uikit::TextField* txtCoins = nullptr;
    uikit::TextField* txtJades = nullptr;
    uikit::TextField* txtStatus = nullptr;
    uikit::Button* btnShard = nullptr;

    void initComps() override;
    void UpdateData() override;
};
