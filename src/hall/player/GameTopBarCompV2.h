#pragma once

#include "hall/player/CoinBar.h"
#include "slots/engine/SlotServices.h"
#include "tween/Sequence.h"
#include "ui/AppUICompBaseV2.h"
#include "ui/TopBarCoin.h"
#include "uikit/Transition.h"

class LevelUpPanel;
class TopBarLevelComponent;

// The in-game top bar (the machines' item "Buycoins2", "buycoins" inside a main view's "top"):
// coins and gems with the lobby bars' count-up, the shop, the relief marker, the level bar and the
// level-up sequence with its gift. While it lives its coin image is where coin flights land.
class GameTopBarCompV2 : public AppUICompBaseV2, public CoinBar, public SlotTopBar, public GameTopBarCoin {
public:
    GameTopBarCompV2() = default;
    ~GameTopBarCompV2() override;

    // Times in the level-up sequence, seconds.
    static constexpr float kCoinsAt = 0.5f;
    static constexpr float kHideAt = 4.0f;
    static constexpr float kGiftAt = 4.5f;  // a level with a gift
    static constexpr float kTipAt = 5.0f;   // the others
    static constexpr float kUnlockAt = 5.5f;
    static constexpr float kNoGiftAt = 6.0f;
    static constexpr float kLineCountTime = 1.5f;  // the coin text when no coin line can fly
    static constexpr float kGiftBoxDrop = 250.0f;  // the box sits this far below the centre

    LevelUpPanel* levelPanel = nullptr;
    uikit::Transition* shopLevel = nullptr;
    uikit::Transition* hideLevel = nullptr;
    TopBarLevelComponent* level_vip = nullptr;
    // A graph in the package: any kind of object will do as the blocker.
    uikit::Object* ModeLayout = nullptr;
    uikit::Ref<uikit::Component> boxStar;
    uikit::Ref<uikit::Component> giftBox;
    tween::Sequence LevelUplineTween;

    void initComps() override;
    void dispose() override;

    // SlotTopBar
    void UpdateGold(float duration) override;
    void LevelUpHandler() override;
    void setBoxStar(uikit::Component* star) override;
    uikit::Component* levelBar() override;
    void UnGameLock() override;
    uikit::Object* modeLayout() override;

    // GameTopBarCoin
    uikit::Object* coinIcon() override { return goldIcon; }

    void OpenGift();
    void JadeBuyClick();
    void GoldBuyClick();

private:
    void creditLevelCoins();
    void hideLevelPanel();
    void showBoxTip();
    // The level's gift box, opened at the bar's centre below the middle of the screen; false when
    // none can be shown.
    bool placeGiftBox(LocalDB::GiftTempProxy::RowPtr gift);
    SlotGiftStar* giftStar() const;
};
