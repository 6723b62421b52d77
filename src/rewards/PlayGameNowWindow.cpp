#include "rewards/PlayGameNowWindow.h"

#include "rewards/PlainWindowPane.h"

void PlayGameNowWindow::initComps() {
    setContentPane(makePlainWindowPane(700, 450));
}
