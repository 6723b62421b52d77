#pragma once

#include "uikit/Component.h"

namespace uikit {
class Button;
class Controller;
}  // namespace uikit

// The bar at the bottom of every machine: the spin button with its stop and stop-auto faces, the bet
// chooser, the win counter and message. Bound to the game common package's item "swich_bottom2".
class SlotBottomComp : public uikit::Component {
public:
    SlotBottomComp();
    ~SlotBottomComp() override;

    virtual void ConstructFromXML();

    // The spin face, unless auto-spinning.
    void showSpinbtn();
    // The master switch of the bar's buttons (SlotProxy.canClickButton).
    void setCanClickButton(bool value);

    bool isAutoSpin = false;
    uikit::Button* btn_spin = nullptr;
    uikit::Button* btn_freespin = nullptr;
    uikit::Controller* spin_stop = nullptr;  // page 0 spin, 1 stop, 2 stop-auto

    static void scriptBind(script::Binder<SlotBottomComp>& b);

protected:
    void onConstruct() override { ConstructFromXML(); }
};
