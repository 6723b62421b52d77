#pragma once

#include "uikit/Component.h"

namespace SlotMatch {

// The in-game panel shown while no tournament runs, built from the common package's item "nonMatch".
class NonMatchPanel : public uikit::Component {
public:
    NonMatchPanel() = default;
};

}  // namespace SlotMatch
