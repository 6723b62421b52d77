#pragma once

#include "slots/engine/SlotBaseViedoListItem.h"

namespace SlotBountyHunter {

// A symbol cell: package videos as win movies and a looping light frame.
class SlotListItem : public SlotBaseViedoListItem {
public:
    static void scriptBind(script::Binder<SlotListItem>& b);
};

}  // namespace SlotBountyHunter
