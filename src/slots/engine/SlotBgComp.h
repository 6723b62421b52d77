#pragma once

#include "uikit/Component.h"

// The machine's background that follows its mode and fits the screen.
class SlotBgComp : public uikit::Component {};
