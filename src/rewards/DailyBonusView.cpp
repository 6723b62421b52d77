#include "rewards/DailyBonusView.h"

#include "core/AppReg.h"
#include "rewards/DailyBonusMediator.h"
#include "tween/Tweens.h"
#include "ui/LobbySceneSource.h"
#include "ui/PlainWindowPane.h"
#include "ui/SoundUtil.h"
#include "uikit/Timers.h"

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
    // The lobby's teardown hides the window and disposes it in one go; waiting for the next frame
    // tells that apart from a close, after which the window is still there.
    uikit::Timers::callLater({this, &DailyBonusView::afterClose});
}

void DailyBonusView::afterClose() {
    if (isDisposed() || isShowing()) return;
    SoundUtil::playBgSound("main", "mp3_bgm_hall2", kMusicScale);
    // The lobby view stays on screen under this window, so there is no main view to show again.
    // A window disposed meanwhile (logout, scene end) asks for no offers.
    tween::delayedCall(kOffersDelay, [alive = aliveToken()] {
        if (alive.expired()) return;
        if (LobbySceneSource* lobby = LobbySceneSource::current()) lobby->PayScaleActive();
    });
}

}  // namespace SlotDailyBonus
