#pragma once

#include "ui/AppUICompBaseV2.h"

namespace Common::UI::TopBar {

// The double-experience tip, built from the common package's item "ExpBufPanel".
class ExpBufPanel : public AppUICompBaseV2 {
public:
    ExpBufPanel() = default;
};

}  // namespace Common::UI::TopBar
