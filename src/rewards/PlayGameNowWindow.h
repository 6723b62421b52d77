#pragma once

#include "ui/AppWindowBase.h"

// The window that offers to play a game the player's level has just unlocked; its data is the
// game's configuration row.
class PlayGameNowWindow : public AppWindowBase {
public:
    PlayGameNowWindow() = default;
};
