#pragma once

#include "ui/AppUICompBase.h"
#include "uikit/TextField.h"

// The next-level tip of the player's profile (the common package's item "level_tip"): what the next
// level brings, or the last level's row at the highest level.
class LevelTipComps : public AppUICompBase {
public:
    LevelTipComps() = default;

    uikit::TextField* text_nextlevel = nullptr;
    uikit::TextField* text_levelupbonus = nullptr;
    uikit::TextField* text_maxbet = nullptr;
    uikit::TextField* text_freecoins = nullptr;
    uikit::TextField* text_vipbonus = nullptr;

    void ConstructFromXML() override;
    void initComps() override {}
    void UpdateData() override;
};
