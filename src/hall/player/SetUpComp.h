#pragma once

#include <string>

#include "uikit/Button.h"
#include "uikit/Component.h"
#include "uikit/Controller.h"
#include "uikit/Transition.h"

// The settings popup with the music and sound switches, built from the common package's items
// "setup_panel" (a machine's "set") and "setup_panel_hall" (the lobby top bar's). Showing it
// (setVisible(true)) selects page 1 of its controller "c1", hiding it page 0.
class SetUpComp : public uikit::Component {
public:
    // The setting that holds the app's store page, opened by "rate".
    static inline const std::string kStoreAddressKey = "STORE_PAGE_ADDRESS";
    static inline const std::string kStoreAddressDefault = "https://store.example.invalid/app";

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
    void showFaq();

protected:
    void onConstruct() override { ConstructFromXML(); }
    void handleVisibleChanged() override;

private:
    // The switches as the sound layer has them now; their change handlers do not run.
    void readSwitches();
    // Page 1 of "c1" while shown, 0 while hidden.
    void selectPage();
};
