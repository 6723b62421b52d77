#pragma once

#include "ui/AppUICompBaseV2.h"

// The left pane of the missions window, built from the common package's item "MissionWindowLeft".
class MissionLeftWindow : public AppUICompBaseV2 {
public:
    MissionLeftWindow() = default;
};
