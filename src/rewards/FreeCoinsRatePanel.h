#pragma once

#include "ui/AppUICompBase.h"

// The free-coins multiplier panel, built from the common package's item "FreeCoinsRatePanel".
class FreeCoinsRatePanel : public AppUICompBase {
public:
    FreeCoinsRatePanel() = default;
};
