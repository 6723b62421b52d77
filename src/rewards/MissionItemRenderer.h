#pragma once

#include "ui/AppUICompBaseV2.h"

// A mission row, built from the common package's item "MissionListItemRenderer".
class MissionItemRenderer : public AppUICompBaseV2 {
public:
    MissionItemRenderer() = default;
};
