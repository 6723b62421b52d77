#pragma once

#include <memory>

#include "ui/AppUICompBase.h"
#include "ui/FlyGoldComp.h"
#include "uikit/Button.h"
#include "uikit/TextField.h"

// The lobby's level-up tip (the common package's item "levelup_tip", the content of LevelUpWindow):
// what the player's new level brings, and a collect button that pays the level's coins once.
class LevelUpComp : public AppUICompBase {
public:
    LevelUpComp() = default;

    uikit::TextField* level = nullptr;
    uikit::TextField* coins_levelup = nullptr;
    uikit::TextField* num_maxbet = nullptr;
    uikit::TextField* num_freecoins = nullptr;
    uikit::TextField* num_vippoint = nullptr;
    uikit::TextField* _jadeTextField = nullptr;
    uikit::Button* btn_collect = nullptr;
    uikit::Button* btn_share = nullptr;
    std::unique_ptr<FlyGoldComp> flyGold;
    // The coins were collected.
    bool isFly = false;

    void ConstructFromXML() override;
    void initComps() override;
    void UpdateData() override;
    void dispose() override;

private:
    void collect();
};
