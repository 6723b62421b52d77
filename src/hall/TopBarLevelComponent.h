#pragma once

#include "uikit/Component.h"

// The level bar, built from the common package's item "LevelBarV2".
class TopBarLevelComponent : public uikit::Component {
public:
    TopBarLevelComponent() = default;
};
