#pragma once

#include "uikit/Component.h"

namespace SlotMatch {

// A tournament row, built from the common package's item "tournaments_listItem".
class TournamentsListItem : public uikit::Component {
public:
    TournamentsListItem() = default;
};

}  // namespace SlotMatch
