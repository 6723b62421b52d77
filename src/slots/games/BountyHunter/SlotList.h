#pragma once

#include "slots/engine/SlotBaseList.h"

namespace SlotBountyHunter {

// One reel of the machine, with its free-spin reel effect.
class SlotList : public SlotBaseList {
public:
    static void scriptBind(script::Binder<SlotList>& b);
};

}  // namespace SlotBountyHunter
