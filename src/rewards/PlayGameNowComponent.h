#pragma once

#include "ui/AppUICompBaseV2.h"

// The content of the unlocked-game window, built from the common package's item "bg_playnow".
class PlayGameNowComponent : public AppUICompBaseV2 {
public:
    PlayGameNowComponent() = default;
};
