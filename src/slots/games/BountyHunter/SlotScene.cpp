#include "slots/games/BountyHunter/SlotScene.h"

#include <memory>

#include "config/TableScriptValues.h"
#include "script/Binding.h"
#include "slots/engine/SlotProxy.h"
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

std::vector<std::vector<std::string>> SlotScene::defaultGrid() {
    return {{"4008", "4008", "4008"},
            {"4002", "4009", "4005"},
            {"4006", "4007", "4006"},
            {"4004", "4009", "4003"},
            {"4001", "4001", "4001"}};
}

void SlotScene::CreateSlotView() {
    view = std::make_unique<SlotView>(this);
    defaultTemp = defaultGrid();
    playEffectSound("mp3_Game_Welcome");
    bounsSymbolsTemp = allSymbolsTemp;
    poolInForce_ = nullptr;
    noBounsymbolsTemp.clear();
    for (const SymbolRow& row : bounsSymbolsTemp)
        if (row && row->SymbolsType != SlotProxy::TypeBonus) noBounsymbolsTemp.push_back(row);
}

void SlotScene::updataResult(const SlotsGameResultVO& result, bool effect) {
    SlotBaseScene::updataResult(result, effect);
    if (auto* machine = dynamic_cast<SlotView*>(view.get())) machine->undatabouns();
}

SlotScene::SymbolRow SlotScene::getRandomTemp(int listindex) {
    // Before the view the pools are not made: the engine's pool stands.
    if (bounsSymbolsTemp.empty()) return SlotBaseScene::getRandomTemp(listindex);
    // The reel's pool becomes the scene's, from which the base draws; copied only when the other
    // pool was in force (the reels ask for dozens of fillers per spin).
    const std::vector<SymbolRow>& pool = listindex == kBonusReel ? bounsSymbolsTemp : noBounsymbolsTemp;
    if (poolInForce_ != &pool || allSymbolsTemp.size() != pool.size()) {
        allSymbolsTemp = pool;
        poolInForce_ = &pool;
    }
    return SlotBaseScene::getRandomTemp(listindex);
}

void SlotScene::scriptBind(script::Binder<SlotScene>& b) {
    b.name("SlotBountyHunter.SlotScene")
        .base<SlotBaseScene>()
        .property("bounsSymbolsTemp", [](SlotScene& s) { return s.bounsSymbolsTemp; })
        .property("noBounsymbolsTemp", [](SlotScene& s) { return s.noBounsymbolsTemp; });
}

}  // namespace SlotBountyHunter

SCRIPT_GLOBAL_CLASS(SlotBountyHunter::SlotScene);
