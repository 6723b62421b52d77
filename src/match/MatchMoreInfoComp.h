#pragma once

#include "uikit/Component.h"

namespace SlotMatch {

// The tournament details, built from the common package's item "moreInfo".
class MatchMoreInfoComp : public uikit::Component {
public:
    MatchMoreInfoComp() = default;
};

}  // namespace SlotMatch
