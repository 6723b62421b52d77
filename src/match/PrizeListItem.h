#pragma once

#include "uikit/Component.h"

namespace SlotMatch {

// A prize bracket row, built from the common package's item "prizeListItem".
class PrizeListItem : public uikit::Component {
public:
    PrizeListItem() = default;
};

}  // namespace SlotMatch
