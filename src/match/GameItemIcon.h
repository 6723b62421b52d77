#pragma once

#include "ui/AppUICompBase.h"

namespace SlotMatch {

// The game icon of a tournament row, built from the common package's item "icon_bonus".
class GameItemIcon : public AppUICompBase {
public:
    GameItemIcon() = default;
};

}  // namespace SlotMatch
