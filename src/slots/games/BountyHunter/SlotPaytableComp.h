#pragma once

#include "slots/engine/SlotBasePaytableComp.h"

namespace SlotBountyHunter {

// The machine's 25 pay lines on three pages.
class SlotPaytableComp : public SlotBasePaytableComp {
public:
    static void scriptBind(script::Binder<SlotPaytableComp>& b);
};

}  // namespace SlotBountyHunter
