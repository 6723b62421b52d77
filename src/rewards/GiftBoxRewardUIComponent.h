#pragma once

#include "ui/AppUICompBaseV2.h"

namespace Common::UI::TopBar {

// The level gift box, built from the common package's item "BoxReward".
class GiftBoxRewardUIComponent : public AppUICompBaseV2 {
public:
    GiftBoxRewardUIComponent() = default;
};

}  // namespace Common::UI::TopBar
