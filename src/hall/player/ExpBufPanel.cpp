/*
 * Shows the time left on the double-experience buff. initComps looks up the item's parts and
 * creates the SimpleBuff, whose callback hands TimeDownHandler the milliseconds to write.
 */
#include "hall/player/ExpBufPanel.h"

#include "core/DateUtil.h"
#include "player/UserBufProxy.h"

namespace Common::UI::TopBar {

void ExpBufPanel::initComps() {
    AppUICompBaseV2::initComps();
    txtTime = getChild<uikit::TextField>("txtTime");
    cancelTra = getTransition("cancelTra");
    showtip = getTransition("showtip");
    sampleBuff = Common::Buff::SimpleBuff::ofType(UserBufProxy::DOUBLIE_EXP,
                                                  [this](std::int64_t ms) { TimeDownHandler(ms); });
}

void ExpBufPanel::TimeDownHandler(std::int64_t donwTime) {
    if (txtTime)
        txtTime->setText(DateUtil::DayTimeStampFormat_MS(static_cast<double>(donwTime), false, false));
}

void ExpBufPanel::Cancel() {
    if (cancelTra) cancelTra->play();
}

void ExpBufPanel::dispose() {
    if (isDisposed()) return;
    // The buff's callback captures this, so the buff is destroyed before the base class tears the
    // panel down.
    sampleBuff.reset();
    AppUICompBaseV2::dispose();
}

}  // namespace Common::UI::TopBar
