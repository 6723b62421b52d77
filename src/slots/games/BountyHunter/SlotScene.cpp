#include "slots/games/BountyHunter/SlotScene.h"

#include <memory>

#include "script/Binding.h"
#include "slots/games/BountyHunter/BountyHunter.h"
#include "slots/games/BountyHunter/SlotView.h"

namespace SlotBountyHunter {

void SlotScene::CSStart() {
    hasViedo = true;
    SlotBaseScene::CSStart();
}

void SlotScene::initPackage() {
    SlotBaseScene::initPackage();
    bindItems();
}

void SlotScene::CreateSlotView() {
    view = std::make_unique<SlotView>(this);
    playEffectSound("mp3_Game_Welcome");
}

void SlotScene::scriptBind(script::Binder<SlotScene>& b) {
    b.name("SlotBountyHunter.SlotScene").base<SlotBaseScene>();
}

}  // namespace SlotBountyHunter

SCRIPT_GLOBAL_CLASS(SlotBountyHunter::SlotScene);
