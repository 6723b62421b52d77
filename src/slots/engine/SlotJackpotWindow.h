#pragma once

#include "ui/AppWindowBase.h"
#include "uikit/Object.h"

class SlotBottomComp;
namespace uikit {
class Button;
class EventContext;
}  // namespace uikit

// The window of progressive machines that offers four bets after the opening transition: the
// second and third bet levels, the first level that qualifies for the jackpot and the level five
// above it. Built from the game common package's item "JackpotWindow".
class SlotJackpotWindow : public AppWindowBase {
public:
    // Opens it through the scene's window manager, modal and centred, and fills it for the bar; none,
    // and no window left open, when the game common package has no "JackpotWindow".
    static SlotJackpotWindow* open(SlotBottomComp* bottomcomp);

    // Keeps the bar and fills the four bet buttons from its bet list; a button without a bet (its
    // level outside the list, or no qualifying row) is disabled with an empty text.
    void showData(SlotBottomComp* bottomcomp);
    void Dispose() override;

    uikit::Button* btn1 = nullptr;
    uikit::Button* btn2 = nullptr;
    uikit::Button* btn3 = nullptr;
    uikit::Button* btn4 = nullptr;
    uikit::Ref<SlotBottomComp> bottomcomp;

    static void scriptBind(script::Binder<SlotJackpotWindow>& b);

protected:
    void initComps() override;
    // The clicked button's bet becomes the bar's bet, then the window closes; a bet of 0 does
    // nothing.
    void selectbet(uikit::EventContext& context);
    // The bar's jackpot lamp with its tips, then the window goes.
    void closeClick(uikit::EventContext& context);
};
