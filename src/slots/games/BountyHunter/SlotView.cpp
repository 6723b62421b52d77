#include "slots/games/BountyHunter/SlotView.h"

#include <string>

#include "engine/Debug.h"
#include "script/Binding.h"
#include "slots/engine/SlotBaseList.h"
#include "uikit/Component.h"

namespace SlotBountyHunter {

SlotView::SlotView(SlotBaseScene* scene) : SlotBaseView(scene) {}

void SlotView::OnCreateGUI() {
    auto* wheel = mainView ? mainView->getChild<uikit::Component>("bg_wheel") : nullptr;
    if (!wheel) {
        engine::Debug::LogWarning("BountyHunter: the main view has no 'bg_wheel'");
        return;
    }
    for (int i = 0; i < listcount; ++i) {
        auto* reel = wheel->getChild<SlotBaseList>("list" + std::to_string(i + 1));
        if (!reel) continue;
        reel->init(3, 153, i, nullptr);
        reel->scrollCompleteFun = {this, &SlotBaseView::itemlistPlayEnd};
        reel->scrollTweenCompleteFun = {this, &SlotBaseView::itemlistPlayTweenEnd};
        itemList.push_back(reel);
    }
    showTransitionFun();
    setLines("25", false);
}

void SlotView::scriptBind(script::Binder<SlotView>& b) {
    b.name("SlotBountyHunter.SlotView").base<SlotBaseView>();
}

}  // namespace SlotBountyHunter

SCRIPT_GLOBAL_CLASS(SlotBountyHunter::SlotView);
