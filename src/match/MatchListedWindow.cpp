/*
 * Gives the window a plain pane of 900 by 560 and logs when it is shown.
 */
#include "match/MatchListedWindow.h"

#include "engine/Debug.h"
#include "ui/PlainWindowPane.h"

namespace SlotMatch {

void MatchListedWindow::initComps() {
    setContentPane(makePlainWindowPane(900, 560));
}

void MatchListedWindow::OnShown() {
    AppWindowBase::OnShown();
    engine::Debug::Log("tournament list window shown");
}

}  // namespace SlotMatch
