#include "rewards/InboxWindow.h"

#include "rewards/PlainWindowPane.h"

void InboxWindow::initComps() {
    setContentPane(makePlainWindowPane(900, 600));
}
