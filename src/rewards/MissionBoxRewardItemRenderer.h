#pragma once

#include "ui/AppUICompBase.h"

// A chest reward row, built from the common package's item "BoxARewardItemrenderer".
class MissionBoxRewardItemRenderer : public AppUICompBase {
public:
    MissionBoxRewardItemRenderer() = default;
};
