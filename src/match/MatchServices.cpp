/*
 * Opens the tournament list through the scene window manager, or gives null when there is none;
 * the real-time update ignores its window and reports false.
 */
#include "match/MatchServices.h"

#include "match/MatchListedWindow.h"
#include "ui/SceneWindowMgr.h"

namespace SlotMatch {

AppWindowBase* MatchServices::showMatchList() {
    SceneWindowMgr* windows = SceneWindowMgr::instance();
    return windows ? windows->ShowWin<MatchListedWindow>({}, false, true) : nullptr;
}

bool MatchServices::updateRealTimeData(AppWindowBase*) {
    return false;
}

}  // namespace SlotMatch
