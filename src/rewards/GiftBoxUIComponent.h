#pragma once

#include "ui/AppButtonUICompBaseV2.h"

namespace Common::UI::TopBar {

// The gift-box star, built from the common package's item "BoxStar".
class GiftBoxUIComponent : public AppButtonUICompBaseV2 {
public:
    GiftBoxUIComponent() = default;
};

}  // namespace Common::UI::TopBar
