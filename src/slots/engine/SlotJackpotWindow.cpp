/*
 * Offers the player four bets of a jackpot machine and passes the chosen one to the bottom bar.
 * open gets the window from the scene's window manager, initComps finds the buttons, and showData
 * reads the bets from the bar and stores each in its button. A click in selectbet takes the bet
 * back from the button, sets it on the bar and goes on into closeClick, which has the bar check
 * its jackpot state before the window goes.
 */
#include "slots/engine/SlotJackpotWindow.h"

#include <cstdint>
#include <string>

#include "core/DigitalFormatTool.h"
#include "engine/Debug.h"
#include "script/Binding.h"
#include "slots/engine/GameCommonUIPackage.h"
#include "slots/engine/SlotBottomComp.h"
#include "ui/SceneWindowMgr.h"
#include "uikit/Button.h"
#include "uikit/Package.h"

namespace {

// A level without a bet (outside the list) is no choice: its button is shut, since a bet of 0
// would reach setBet as the new-player level.
void fill(uikit::Button* button, std::int64_t bet) {
    if (!button) return;
    button->setTitle(DigitalFormatTool::DigitalToTakeComma2(bet));
    button->setData(bet);
    button->setEnabled(bet > 0);
}

}  // namespace

SlotJackpotWindow* SlotJackpotWindow::open(SlotBottomComp* bar) {
    SceneWindowMgr* windows = SceneWindowMgr::instance();
    SlotJackpotWindow* win = windows ? windows->ShowWin<SlotJackpotWindow>() : nullptr;
    if (!win) return nullptr;
    if (!win->contentPane()) {
        // Built without its content (logged): an empty modal window would block the machine.
        windows->DesWin<SlotJackpotWindow>();
        return nullptr;
    }
    win->showData(bar);
    return win;
}

void SlotJackpotWindow::initComps() {
    uikit::Component* pane = GameCommonUIPackage::createComponent("JackpotWindow", "SlotJackpotWindow");
    if (!pane) return;
    setContentPane(pane);
    // Closing goes through closeClick only, so the bar's lamp always follows.
    setCloseButton(nullptr);
    uikit::Button** buttons[] = {&btn1, &btn2, &btn3, &btn4};
    // With i = 0 this looks up "btn1" and stores it through &btn1; a missing button leaves its
    // pointer null, which fill accepts.
    for (int i = 0; i < 4; ++i) {
        *buttons[i] = pane->getChild<uikit::Button>("btn" + std::to_string(i + 1));
        if (*buttons[i]) (*buttons[i])->onClick.add({this, &SlotJackpotWindow::selectbet});
    }
    if (auto* close = pane->getChild<uikit::Component>("closeButton"))
        if (uikit::Object* n0 = close->getChild("n0"))
            n0->onClick.add({this, &SlotJackpotWindow::closeClick});
}

void SlotJackpotWindow::showData(SlotBottomComp* bar) {
    bottomcomp = uikit::Ref<SlotBottomComp>(bar);
    if (!bar) {
        engine::Debug::LogWarning("SlotJackpotWindow.showData: no bottom bar; the bets stay empty");
        return;
    }
    fill(btn4, bar->getBetCoin(1));
    fill(btn3, bar->getBetCoin(2));
    // Without a qualifying row there is no jackpot level to offer.
    std::int64_t jackpotBet = 0, aboveBet = 0;
    // A negative level means that no row qualifies; both bets then stay 0 and fill shuts the two
    // buttons. Level 3, for example, gives btn2 the bet of level 3 and btn1 that of level 8.
    if (const int level = bar->firstJackpotLevel(); level >= 0) {
        jackpotBet = bar->getBetCoin(level);
        aboveBet = bar->getBetCoin(level + 5);
    }
    fill(btn2, jackpotBet);
    fill(btn1, aboveBet);
}

void SlotJackpotWindow::selectbet(uikit::EventContext& context) {
    std::int64_t bet = 0;
    if (context.sender) {
        // The cast must name the exact type that fill stored, std::int64_t; with another type it
        // gives null and the bet stays 0.
        if (const auto* v = std::any_cast<std::int64_t>(&context.sender->data())) bet = *v;
    }
    if (bet <= 0) return;  // a shut button
    // The bet goes to the bar first, because closeClick then has the bar check its jackpot state.
    if (SlotBottomComp* bar = bottomcomp.get()) bar->setBet(bet);
    closeClick(context);
}

void SlotJackpotWindow::closeClick(uikit::EventContext&) {
    if (SlotBottomComp* bar = bottomcomp.get()) bar->checkJackpotBet(true, true);
    SceneWindowMgr* windows = SceneWindowMgr::instance();
    // Hiding and disposing directly is the fallback when there is no window manager or it does not
    // hide the window.
    if (windows && windows->HideWin<SlotJackpotWindow>(true)) return;
    hideImmediately();
    dispose();
}

void SlotJackpotWindow::Dispose() {
    if (isDisposed()) return;
    btn1 = btn2 = btn3 = btn4 = nullptr;
    bottomcomp.reset();
    AppWindowBase::Dispose();
}

void SlotJackpotWindow::scriptBind(script::Binder<SlotJackpotWindow>& b) {
    b.name("SlotJackpotWindow")
        .base<AppWindowBase>()
        .field("btn1", &SlotJackpotWindow::btn1)
        .field("btn2", &SlotJackpotWindow::btn2)
        .field("btn3", &SlotJackpotWindow::btn3)
        .field("btn4", &SlotJackpotWindow::btn4)
        .method("showData", &SlotJackpotWindow::showData);
}

SCRIPT_GLOBAL_CLASS(SlotJackpotWindow);
