#pragma once

#include "ui/AppUICompBaseV2.h"

// A row of the mission progress pop-up, built from the common package's item
// "mission_progress_pop_itemrenderer".
class MissionProgressItemRenderer : public AppUICompBaseV2 {
public:
    MissionProgressItemRenderer() = default;
};
