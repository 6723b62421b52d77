#pragma once

#include "uikit/ProgressBar.h"

// The free-coins multiplier bar, built from the common package's item "RateProgressBar".
class FreeCoinsProgressBar : public uikit::ProgressBar {
public:
    FreeCoinsProgressBar() = default;
};
