/*
 * Gives the inbox window a plain 900 by 600 pane.
 */
#include "rewards/InboxWindow.h"

#include "ui/PlainWindowPane.h"

void InboxWindow::initComps() {
    setContentPane(makePlainWindowPane(900, 600));
}
