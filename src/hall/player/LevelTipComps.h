#pragma once

#include "ui/AppUICompBase.h"

// The next-level tip, built from the common package's item "level_tip".
class LevelTipComps : public AppUICompBase {
public:
    LevelTipComps() = default;
};
