#include "rewards/PlayGameNowWindow.h"

#include "ui/PlainWindowPane.h"

void PlayGameNowWindow::initComps() {
    setContentPane(makePlainWindowPane(700, 450));
}
