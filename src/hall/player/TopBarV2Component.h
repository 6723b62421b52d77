#pragma once

#include "ui/AppUICompBaseV2.h"

namespace Common::UI::TopBar {

// The lobby top bar, built from the common package's item "TopBarV2".
class TopBarV2Component : public AppUICompBaseV2 {
public:
    TopBarV2Component() = default;
};

}  // namespace Common::UI::TopBar
