#pragma once

#include "hall/player/LevelUpComp.h"
#include "ui/AppWindowBase.h"
#include "uikit/Object.h"

// The lobby's level-up window around the common package's "levelup_tip". It opens and closes
// without animation and fills its content each time it is shown.
class LevelUpWindow : public AppWindowBase {
public:
    LevelUpWindow();

    // The content, none when the item could not be built.
    LevelUpComp* levelComp = nullptr;
    // The window last shown by Open.
    static inline uikit::Ref<LevelUpWindow> levelWin;

    // The window manager's window, with no data, modal and centred.
    static LevelUpWindow* Open();
    // Hides it; with destry at once, disposed and dropped from the window cache.
    static void Close(bool destry);

protected:
    void OnShown() override;
    void DoShowAnimation() override;
    void DoHideAnimation() override;
};
