#pragma once

#include <memory>

#include "hall/player/CoinCountUp.h"
#include "player/ShopFreeCoinsListener.h"
#include "slots/engine/SlotServices.h"
#include "tween/Sequence.h"
#include "ui/AppUICompBaseV2.h"
#include "uikit/Button.h"
#include "uikit/Controller.h"
#include "uikit/Image.h"
#include "uikit/Loader.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"

class LevelUpPanel;
class TopBarLevelComponent;

// The in-game top bar (the machines' item "Buycoins2", "buycoins" inside a main view's "top"):
// coins and gems with the lobby bars' count-up, the shop, the relief marker, the level bar and the
// level-up sequence with its gift.
class GameTopBarCompV2 : public AppUICompBaseV2, public SlotTopBar {
public:
    GameTopBarCompV2() = default;

    void initComps() override;
    void dispose() override;

    // SlotTopBar
    void UpdateGold(float duration) override;
    void LevelUpHandler() override;
    void setBoxStar(uikit::Component* star) override;
    uikit::Component* levelBar() override;
    void UnGameLock() override;
    uikit::Component* modeLayout() override;

    void OpenGift();
};
