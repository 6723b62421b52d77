#include "slots/games/BountyHunter/SlotListItem.h"

#include "script/Binding.h"

namespace SlotBountyHunter {

void SlotListItem::scriptBind(script::Binder<SlotListItem>& b) {
    b.name("SlotBountyHunter.SlotListItem").base<SlotBaseViedoListItem>();
}

}  // namespace SlotBountyHunter

SCRIPT_GLOBAL_CLASS(SlotBountyHunter::SlotListItem);
