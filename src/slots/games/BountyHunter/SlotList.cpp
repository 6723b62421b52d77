#include "slots/games/BountyHunter/SlotList.h"

#include "script/Binding.h"

namespace SlotBountyHunter {

void SlotList::scriptBind(script::Binder<SlotList>& b) {
    b.name("SlotBountyHunter.SlotList").base<SlotBaseList>();
}

}  // namespace SlotBountyHunter

SCRIPT_GLOBAL_CLASS(SlotBountyHunter::SlotList);
