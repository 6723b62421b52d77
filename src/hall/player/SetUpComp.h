#pragma once

#include "uikit/Button.h"
#include "uikit/Component.h"
#include "uikit/Controller.h"
#include "uikit/Transition.h"

// The settings popup with the music and sound switches, built from the common package's items
// "setup_panel" (a machine's "set") and "setup_panel_hall" (the lobby top bar's). Showing it
// (setVisible(true)) selects page 1 of its controller "c1", hiding it page 0.
class SetUpComp : public uikit::Component {
public:
    SetUpComp() = default;

    uikit::Button* sound_check = nullptr;
    uikit::Button* music_check = nullptr;
    uikit::Controller* c1 = nullptr;
    uikit::Transition* t1 = nullptr;
    uikit::Transition* t2 = nullptr;

    virtual void ConstructFromXML();
    void TestVisible() { setVisible(false); }
    void changeMuic();
    void changeSound();
    void showPayTable();
    void ShowBeSocial();
    void goRate();
    void goContact();

protected:
    void onConstruct() override { ConstructFromXML(); }
    void handleVisibleChanged() override;
};
