#include "slots/games/BountyHunter/SlotPaytableComp.h"

#include "script/Binding.h"

namespace SlotBountyHunter {

void SlotPaytableComp::scriptBind(script::Binder<SlotPaytableComp>& b) {
    b.name("SlotBountyHunter.SlotPaytableComp").base<SlotBasePaytableComp>();
}

}  // namespace SlotBountyHunter

SCRIPT_GLOBAL_CLASS(SlotBountyHunter::SlotPaytableComp);
