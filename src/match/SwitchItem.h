#pragma once

#include "uikit/Component.h"

namespace SlotMatch {

// A tab of the tournament list, built from the common package's item "switchItem".
class SwitchItem : public uikit::Component {
public:
    SwitchItem() = default;
};

}  // namespace SlotMatch
