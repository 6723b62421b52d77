#include "slots/games/BountyHunter/SlotJackpotView.h"

#include "script/Binding.h"

namespace SlotBountyHunter {

void JackpotChestItemComp::scriptBind(script::Binder<JackpotChestItemComp>& b) {
    b.name("SlotBountyHunter.JackpotChestItemComp").base<uikit::Component>();
}

void SlotJackpotView::scriptBind(script::Binder<SlotJackpotView>& b) {
    b.name("SlotBountyHunter.SlotJackpotView").base<SlotBaseJackpotView>();
}

}  // namespace SlotBountyHunter

SCRIPT_GLOBAL_CLASS(SlotBountyHunter::JackpotChestItemComp);
SCRIPT_GLOBAL_CLASS(SlotBountyHunter::SlotJackpotView);
