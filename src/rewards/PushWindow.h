#pragma once

#include "uikit/Component.h"

// The big-win notice pop-up, built from the common package's item "jackpot_push".
class PushWindow : public uikit::Component {
public:
    PushWindow() = default;
};
