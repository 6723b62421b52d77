#include "hall/player/UserWindowComp.h"

#include "engine/Debug.h"
#include "ui/PlainWindowPane.h"
#include "uikit/Root.h"
#include "uikit/Timers.h"

void UserWindowComp::initComps() {
    setContentPane(makePlainWindowPane(900, 600));
}

void UserWindowComp::ShowPage(int shownPage) {
    page = shownPage;
    setModal(true);
    uikit::Root* root = uikit::Root::inst();
    if (!root) return;
    if (!parent()) show();
    centerOn(root);
    engine::Debug::Log("player window: page " + std::to_string(page));
}

UserWindowComp* UserWindowComp::openNew(int shownPage) {
    auto* win = uikit::create<UserWindowComp>();
    win->disposeOnHide_ = true;
    win->ShowPage(shownPage);
    // Never shown, it would never be hidden: nothing would dispose it or run onClosed.
    if (!win->isShowing()) {
        engine::Debug::LogWarning("player window: no root to show it on; page " + std::to_string(shownPage) +
                                  " stays closed");
        win->dispose();
        return nullptr;
    }
    return win;
}

void UserWindowComp::onHide() {
    AppWindowBase::onHide();
    if (std::function<void()> closed = std::exchange(onClosed, nullptr)) closed();
    // Not from inside the toolkit's own hide: the window goes at the next frame.
    if (disposeOnHide_) uikit::Timers::callLater({this, &UserWindowComp::dispose});
}
