#pragma once

#include "ui/AppWindowBase.h"

// The window that offers to play a game the player's level has just unlocked; its data is the
// game's configuration row. For now only its frame, a pane with a close button.
class PlayGameNowWindow : public AppWindowBase {
public:
    PlayGameNowWindow() = default;

protected:
    void initComps() override;
    // Marks the row's game unlocked.
    void UpdateData() override;
};
