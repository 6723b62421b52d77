#pragma once

#include "ui/AppWindowBase.h"

namespace SlotMatch {

// The tournament list window (centred, not modal). For now only its frame: a pane with a close
// button; the tournament rows, the history tab and the refresh come with the list itself.
class MatchListedWindow : public AppWindowBase {
public:
    MatchListedWindow() = default;

protected:
    void initComps() override;
    void OnShown() override;
};

}  // namespace SlotMatch
