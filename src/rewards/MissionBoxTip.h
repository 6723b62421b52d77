#pragma once

#include "ui/AppUICompBase.h"

// The chest tip, built from the common package's item "BoxTipA".
class MissionBoxTip : public AppUICompBase {
public:
    MissionBoxTip() = default;
};
