#include "rewards/DailyBonusView.h"

#include "core/AppReg.h"
#include "rewards/DailyBonusMediator.h"
#include "rewards/RewardsLobby.h"
#include "tween/Tweens.h"
#include "ui/PlainWindowPane.h"
#include "ui/SoundUtil.h"

namespace SlotDailyBonus {

DailyBonusMediator* DailyBonusMediator::GetMediator() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveMediator<DailyBonusMediator>() : nullptr;
}

void DailyBonusView::initComps() {
    setContentPane(makePlainWindowPane(800, 600));
}

void DailyBonusView::onHide() {
    AppWindowBase::onHide();
    SoundUtil::playBgSound("main", "mp3_bgm_hall2", kMusicScale);
    // The lobby view stays on screen under this window, so there is no main view to show again.
    // A window disposed meanwhile (logout, scene end) asks for no offers.
    tween::delayedCall(kOffersDelay, [alive = aliveToken()] {
        if (alive.expired()) return;
        if (LobbySceneSource* lobby = lobbyScene()) lobby->PayScaleActive();
    });
}

}  // namespace SlotDailyBonus
