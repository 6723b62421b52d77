#pragma once

#include "uikit/Component.h"

// The free-coins multiplier meter in a machine's top bar ("multiplier" inside "top").
class MultiplierComp : public uikit::Component {
public:
    void init();
    // Called before each paid spin.
    void update();
};
