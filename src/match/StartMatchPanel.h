#pragma once

#include "uikit/Component.h"

namespace SlotMatch {

// The in-game panel of a running tournament, built from the common package's item "startMatch".
class StartMatchPanel : public uikit::Component {
public:
    StartMatchPanel() = default;
};

}  // namespace SlotMatch
