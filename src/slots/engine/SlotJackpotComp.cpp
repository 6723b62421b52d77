/*
 * Drives a machine's jackpot display: the labels for the pools, a tip board and a red-envelope
 * figure. SlotJackpotComp::init looks up the parts in the view and hands each matching pool to a
 * SlotJackpotItemComp, whose JackpotCalc works on the label. It has to run before the other calls
 * have anything to act on; parts the view lacks are skipped by null tests. showtip compares its
 * value with the one kept in isShowtip to decide whether the tip plays again.
 */
#include "slots/engine/SlotJackpotComp.h"

#include <optional>

#include "core/NumberUtil.h"
#include "engine/Debug.h"
#include "player/JackpotInfosVO.h"
#include "player/UserProxy.h"
#include "script/Binding.h"
#include "slots/engine/SlotProxy.h"
#include "ui/EffectUtil.h"
#include "uikit/Component.h"
#include "uikit/Controller.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"

SlotJackpotItemComp::SlotJackpotItemComp(uikit::Component* item) {
    // init passes whatever getChild returned, so a label absent from the view arrives here as
    // null.
    if (!item) return;
    cController = item->getController("c1");
    label = item->getChild<uikit::TextField>("title");
}

void SlotJackpotItemComp::setType(int, const JackpotInfoVO& info) {
    if (!label) return;
    // Created on first use and then reused, so binding another pool to this label keeps a single
    // calc. The label is assigned before OnCalc runs.
    if (!calc) calc = std::make_unique<JackpotCalc>();
    calc->gTextField = label;
    calc->OnCalc(info);
}

void SlotJackpotItemComp::showdark(bool value) {
    if (cController) cController->setSelectedIndex(value ? 1 : 0);
}

void SlotJackpotItemComp::Dispose() {
    // The calc is disposed but the object stays owned here. Clearing label and cController turns
    // later setType and showdark calls into no-ops.
    if (calc) calc->Dispose();
    cController = nullptr;
    label = nullptr;
}

SlotJackpotComp::SlotJackpotComp() = default;

SlotJackpotComp::~SlotJackpotComp() = default;

void SlotJackpotComp::init(uikit::Component* view) {
    if (!view) {
        engine::Debug::LogWarning("SlotJackpotComp.init: no jackpot component; the bar stays empty");
        return;
    }
    if ((jackpottipsboard = view->getChild<uikit::Component>("tipsboard"))) {
        tipController = jackpottipsboard->getController("c1");
        text_minbet = jackpottipsboard->getChild<uikit::TextField>("text_minbet");
        jackpotShowTip = jackpottipsboard->getTransition("show");
    }
    tishi = view->getTransition("tishi");
    static constexpr const char* kLabels[] = {"btnEpic", "btnMega", "btnMedium", "btnMinor"};
    // The order of kLabels fixes which label each index of items means, and displaySlot's result
    // is used as that same index, so the two must agree. The items must be filled before the pools
    // are bound, because setType returns early without a label.
    for (std::size_t i = 0; i < items.size(); ++i)
        *items[i] = SlotJackpotItemComp(view->getChild<uikit::Component>(kLabels[i]));
    if (auto* red = view->getChild<uikit::Component>("redEnvelopes"))
        textredEnvelopes = red->getChild<uikit::TextField>("title");

    SlotProxy* slot = SlotProxy::getProxy();
    // A missing proxy counts as not progressive, so the view ends up hidden.
    const bool progressive = slot && slot->JackpotType == 1;
    if (progressive) {
        UserProxy* user = UserProxy::getProxy();
        if (!slot->gameConfigTemp || !user) {
            engine::Debug::LogWarning(
                "SlotJackpotComp.init: no configuration row or player; the pools stay unbound");
        } else {
            for (const JackpotInfoVO& pool : user->JackpotInfos().jackpotInfos) {
                // Pools are matched by the JackpotType of the configuration row, a different field
                // from the slot's own JackpotType tested above. A pool whose type has no display
                // slot is passed over.
                if (pool.jackpotId != slot->gameConfigTemp->JackpotType) continue;
                if (const std::optional<std::size_t> at = displaySlot(pool.type))
                    items[*at]->setType(pool.type, pool);
            }
        }
    }
    // Runs even when the pools stayed unbound: visibility depends on the jackpot type alone.
    view->setVisible(progressive);
    view->setTouchable(false);
}

// The labels follow `value` on every call, but the tip moves only when `showtip` is set. Starting
// from isShowtip false, a call with value true and allshow false plays the tip; repeating it finds
// no change and stops the tip if it is still playing. With allshow true it plays each time. The
// tishi transition joins in just for value false.
void SlotJackpotComp::showtip(bool value, bool showtip, bool allshow) {
    for (SlotJackpotItemComp* item : items)
        item->showdark(value);
    if (showtip && jackpotShowTip) {
        if (tipController) tipController->setSelectedIndex(value ? 0 : 1);
        if (allshow || value != isShowtip) {
            jackpotShowTip->play();
            if (!value && tishi) tishi->play();
        } else if (jackpotShowTip->playing()) {
            jackpotShowTip->stop();
        }
    }
    // Recorded even when no tip was asked for, so a later call with the same value counts as
    // unchanged.
    isShowtip = value;
}

void SlotJackpotComp::setRedEnvelopes(std::int64_t bet) {
    if (textredEnvelopes) EffectUtil::JumpToNumber(bet, textredEnvelopes, 0.5f);
}

void SlotJackpotComp::setminbet(std::int64_t min) {
    // The cast to double is exact up to 2^53; larger amounts may be rounded.
    if (jackpottipsboard && text_minbet)
        text_minbet->setText(NumberUtil::NumberToString(static_cast<double>(min)));
}

void SlotJackpotComp::Dispose() {
    for (SlotJackpotItemComp* item : items)
        item->Dispose();
}

// calc is handed out as a raw pointer that the item still owns, and it is null until setType has
// run with a label.
void SlotJackpotItemComp::scriptBind(script::Binder<SlotJackpotItemComp>& b) {
    b.name("SlotJackpotItemComp")
        .field("cController", &SlotJackpotItemComp::cController)
        .field("label", &SlotJackpotItemComp::label)
        .property("calc", [](SlotJackpotItemComp& i) { return i.calc.get(); })
        .method("setType", &SlotJackpotItemComp::setType)
        .method("showdark", &SlotJackpotItemComp::showdark)
        .method("Dispose", &SlotJackpotItemComp::Dispose);
}

void SlotJackpotComp::scriptBind(script::Binder<SlotJackpotComp>& b) {
    b.name("SlotJackpotComp")
        .field("jackpottipsboard", &SlotJackpotComp::jackpottipsboard)
        .field("tipController", &SlotJackpotComp::tipController)
        .field("text_minbet", &SlotJackpotComp::text_minbet)
        .field("jackpotShowTip", &SlotJackpotComp::jackpotShowTip)
        .field("tishi", &SlotJackpotComp::tishi)
        .field("textredEnvelopes", &SlotJackpotComp::textredEnvelopes)
        .field("isShowtip", &SlotJackpotComp::isShowtip)
        .method("init", &SlotJackpotComp::init)
        .method("showtip", &SlotJackpotComp::showtip)
        .method("setRedEnvelopes", &SlotJackpotComp::setRedEnvelopes)
        .method("setminbet", &SlotJackpotComp::setminbet)
        .method("Dispose", &SlotJackpotComp::Dispose);
}

SCRIPT_GLOBAL_CLASS(SlotJackpotItemComp);
SCRIPT_GLOBAL_CLASS(SlotJackpotComp);
