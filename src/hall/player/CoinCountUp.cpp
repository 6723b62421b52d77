/*
 * Shows the player's coins and gems as texts, letting the coins count up or down to a new balance.
 * nowValue is the amount on display; both the tween and the direct writes go through it.
 */
#include "hall/player/CoinCountUp.h"

#include "core/DigitalFormatTool.h"
#include "player/FormulaUtil.h"
#include "player/UserVO.h"
#include "tween/Tweens.h"

void CoinCountUp::bind(uikit::TextField* coins, uikit::TextField* gems) {
    coins_ = uikit::Ref<uikit::TextField>(coins);
    gems_ = uikit::Ref<uikit::TextField>(gems);
}

// Stops a running count first, or its next step would overwrite the value set here. Without a user
// the last amount is written again.
void CoinCountUp::showNow() {
    tween.kill();
    if (const UserVO* user = FormulaUtil::userInfo()) nowValue = user->points;
    writeCoins();
    writeGems();
}

// Counts from the amount on display, so a new call halfway continues without a jump: stopped at
// 180 on the way to 250, it goes on from 180. A duration of 0 or less writes the target at once.
// Gems never count; they are written directly.
void CoinCountUp::UpdateGold(float duration) {
    const UserVO* user = FormulaUtil::userInfo();
    if (!user) return;
    const std::int64_t target = user->points;
    tween.kill();
    if (target != nowValue) {
        if (duration > 0) {
            // Exact at every step: the texts are written from the 64-bit value, never through a double.
            tween = tween::to<std::int64_t>([this] { return nowValue; },
                                            [this](std::int64_t v) {
                                                nowValue = v;
                                                writeCoins();
                                            },
                                            target, duration)
                        .onComplete([this, target] {
                            tween = {};
                            nowValue = target;
                            writeCoins();
                        });
        } else {
            nowValue = target;
            writeCoins();
        }
    }
    writeGems();
}

void CoinCountUp::writeCoins() const {
    if (uikit::TextField* text = coins_.get()) text->setText(DigitalFormatTool::DigitalToTakeComma(nowValue));
}

// Without a user the gem text keeps what it showed.
void CoinCountUp::writeGems() const {
    const UserVO* user = FormulaUtil::userInfo();
    if (uikit::TextField* text = gems_.get(); text && user)
        text->setText(DigitalFormatTool::DigitalToTakeComma(user->jabe));
}
