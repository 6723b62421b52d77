#pragma once

#include "ui/AppUICompBase.h"

// The level-up tip, built from the common package's item "levelup_tip".
class LevelUpComp : public AppUICompBase {
public:
    LevelUpComp() = default;
};
