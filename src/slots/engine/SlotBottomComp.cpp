#include "slots/engine/SlotBottomComp.h"

#include "script/Binding.h"
#include "slots/engine/SlotProxy.h"
#include "uikit/Button.h"
#include "uikit/Controller.h"

SlotBottomComp::SlotBottomComp() = default;

SlotBottomComp::~SlotBottomComp() = default;

void SlotBottomComp::ConstructFromXML() {
    // The spin component holds the spin face and the controller that switches the faces.
    if (auto* spin = getChild<uikit::Component>("btn_spin")) {
        btn_spin = spin->getChild<uikit::Button>("btn_spin");
        spin_stop = spin->getController("spin_stop");
    }
    btn_freespin = getChild<uikit::Button>("btn_freespin");
}

void SlotBottomComp::dispose() { uikit::Component::dispose(); }
void SlotBottomComp::setLevelTempData(LevelRow row) { levelTempData_ = std::move(row); }
void SlotBottomComp::setBetdatas(std::vector<BetRow> rows) { betdatas_ = std::move(rows); }
void SlotBottomComp::setNowIndex(int value) { nowIndex_ = value; }
std::int64_t SlotBottomComp::getBetCoin(int) { return 0; }
void SlotBottomComp::setBet(std::int64_t) {}
void SlotBottomComp::selectMaxCan() {}
void SlotBottomComp::changeBet() {}
void SlotBottomComp::checkJackpotBet(bool, bool) {}
void SlotBottomComp::ckeckCanClickButton() {}
void SlotBottomComp::showStopbtn() {}
void SlotBottomComp::showAutoSpinParticle() { isAutoSpin = true; }
void SlotBottomComp::hideAutoSpinParticle() {}
void SlotBottomComp::showTask(bool) {}
uikit::Vec2 SlotBottomComp::getFreeP() { return {145, 50}; }
void SlotBottomComp::showWinEffect(bool) {}
void SlotBottomComp::resize() {}
void SlotBottomComp::onReqstClick() {}

void SlotBottomComp::showSpinbtn() {
    if (isAutoSpin) return;
    if (btn_spin) btn_spin->setEnabled(true);
    if (btn_freespin) btn_freespin->setEnabled(true);
    if (spin_stop) spin_stop->setSelectedIndex(0);
}

void SlotBottomComp::setCanClickButton(bool value) {
    if (SlotProxy* slot = SlotProxy::getProxy()) slot->canClickButton = value;
}

void SlotBottomComp::scriptBind(script::Binder<SlotBottomComp>& b) {
    b.name("SlotBottomComp")
        .base<uikit::Component>()
        .field("isAutoSpin", &SlotBottomComp::isAutoSpin)
        .method("showSpinbtn", &SlotBottomComp::showSpinbtn)
        .method("setCanClickButton", &SlotBottomComp::setCanClickButton);
}

SCRIPT_GLOBAL_CLASS(SlotBottomComp);
