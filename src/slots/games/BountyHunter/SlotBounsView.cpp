#include "slots/games/BountyHunter/SlotBounsView.h"

#include "script/Binding.h"

namespace SlotBountyHunter {

void BounsRoleItemComp::scriptBind(script::Binder<BounsRoleItemComp>& b) {
    b.name("SlotBountyHunter.BounsRoleItemComp").base<uikit::Component>();
}

void BounsAimItemComp::scriptBind(script::Binder<BounsAimItemComp>& b) {
    b.name("SlotBountyHunter.BounsAimItemComp").base<uikit::Component>();
}

void SlotBounsView::scriptBind(script::Binder<SlotBounsView>& b) {
    b.name("SlotBountyHunter.SlotBounsView").base<SlotBaseBounsView>();
}

}  // namespace SlotBountyHunter

SCRIPT_GLOBAL_CLASS(SlotBountyHunter::BounsRoleItemComp);
SCRIPT_GLOBAL_CLASS(SlotBountyHunter::BounsAimItemComp);
SCRIPT_GLOBAL_CLASS(SlotBountyHunter::SlotBounsView);
