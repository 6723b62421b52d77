#pragma once

#include "uikit/Component.h"

namespace SlotMatch {

// The tournament list panel, built from the common package's item "match_more".
class MatchMorePanel : public uikit::Component {
public:
    MatchMorePanel() = default;
};

}  // namespace SlotMatch
