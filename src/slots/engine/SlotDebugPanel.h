#pragma once

#include "uikit/Component.h"

// The developers' panel of a machine (debug builds).
class SlotDebugPanel : public uikit::Component {};
