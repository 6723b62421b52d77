#pragma once

#include <functional>

#include "ui/AppWindowBase.h"

// The player window (profile, status and FAQ pages). Only its way in is here: the pages come with
// the player window itself.
class UserWindowComp : public AppWindowBase {
public:
    UserWindowComp() = default;

    // The page shown: 0 profile, 1 status, 2 FAQ.
    int page = 0;
    // Runs once when the window has been hidden.
    std::function<void()> onClosed;

    // Shows the window (modal, centred) on a page.
    void ShowPage(int page);
    // A new window shown on a page; it disposes itself once hidden. None (and nothing left over)
    // when it cannot be shown.
    static UserWindowComp* openNew(int page);

protected:
    void initComps() override;
    void onHide() override;

private:
    bool disposeOnHide_ = false;
};
