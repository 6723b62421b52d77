#pragma once

#include <cstdint>
#include <memory>

#include "core/TimeUtil.h"
#include "player/ShopFreeCoinsListener.h"
#include "ui/AppUICompBaseV2.h"
#include "ui/TopBarCoin.h"
#include "uikit/Button.h"
#include "uikit/Controller.h"
#include "uikit/Loader.h"
#include "uikit/TextField.h"

class SetUpComp;
class TopBarLevelComponent;

namespace Common::UI::TopBar {

class MaterialTextField;

// The lobby top bar, built from the common package's item "TopBarV2": coins and gems, the level
// bar, the status level icon, the pay-scale offer's countdown, the relief marker, and the ways to
// the shop, the player window and the settings. Its coin icon is the lobby's coin-flight target
// while it lives.
class TopBarV2Component : public AppUICompBaseV2, public LobbyTopBarCoin {
public:
    TopBarV2Component() = default;
    ~TopBarV2Component() override;

    uikit::Button* btnSet = nullptr;
    uikit::Button* btnBuy = nullptr;
    MaterialTextField* moneyField = nullptr;
    MaterialTextField* jadeField = nullptr;
    uikit::Controller* freeCoins = nullptr;
    TopBarLevelComponent* level_vip = nullptr;
    uikit::Button* vipBtn = nullptr;
    // May be absent.
    uikit::Loader* load_vip_level = nullptr;
    uikit::Controller* payScale = nullptr;
    uikit::Button* btnScale = nullptr;
    uikit::TextField* txtTime = nullptr;
    // Made on the first click of btnSet.
    uikit::Ref<SetUpComp> setUp;
    std::unique_ptr<ShopFreeCoinsListener> freeCoinsListener;

    void initComps() override;
    void UpdateData() override;
    void dispose() override;

    // The money field's icon, none without a money field.
    uikit::Loader* goldIcon() const;
    uikit::Object* coinIcon() override;

    void UpdateGold(float duration);
    void UpdateJade(float duration);
    void UpdateLevelLoader();
    // A short tip of the running double experience, when the player holds that buff.
    void show2xExpTip();
    void openUserWin(int page);

    void PayScaleTimeDown();
    void FreeCoinsDowinHandler(std::int64_t seconds);

private:
    void openShop();
    void onVip();
    void onSet();

    bool warnedNoRewards_ = false;
    TickSubscription payScaleTick_;
};

}  // namespace Common::UI::TopBar
