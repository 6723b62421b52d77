#include "rewards/PayScaleActivityWin.h"

#include "ui/LobbySceneSource.h"
#include "ui/PlainWindowPane.h"

void PayScaleActivityWin::initComps() {
    setContentPane(makePlainWindowPane(800, 560));
    // The window's own close button hides it; this one runs after.
    if (uikit::Object* close = closeButton()) close->onClick.add({this, &PayScaleActivityWin::onClose});
}

void PayScaleActivityWin::onClose() {
    if (LobbySceneSource* lobby = LobbySceneSource::current()) lobby->RequestPayLead();
}
