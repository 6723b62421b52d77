#pragma once

#include "ui/AppUICompBaseV2.h"

// The mission chest bar, built from the common package's item "MissionLevelAwardBar".
class MissionLevelAwardBar : public AppUICompBaseV2 {
public:
    MissionLevelAwardBar() = default;
};
