#pragma once

#include "uikit/Component.h"

class SlotBaseView;

// The reel-timing tuning panel of a running machine ("SlotDebugPanel"). Not built yet: a script or
// package may place it, and init only keeps the view.
class SlotDebugPanel : public uikit::Component {
public:
    void init(SlotBaseView* value) { view = value; }

    SlotBaseView* view = nullptr;
};
