#pragma once

#include <string>
#include <vector>

#include "slots/engine/SlotBaseScene.h"

namespace SlotBountyHunter {

// The machine's scene: its package bindings, its view, its two filler pools (the third reel alone
// scrolls bonus symbols past) and the bonus meter's refresh on every applied result. Its package
// videos are loaded before the machine starts.
class SlotScene : public SlotBaseScene {
public:
    ENGINE_TYPE_NAME("SlotBountyHunter.SlotScene")

    // The reel (from 0) whose fillers may be bonus symbols.
    static constexpr int kBonusReel = 2;

    void CSStart() override;
    void initPackage() override;
    void CreateSlotView() override;
    void updataResult(const SlotsGameResultVO& result, bool effect) override;
    // A filler of reel `listindex`: from bounsSymbolsTemp on the third reel, else from
    // noBounsymbolsTemp.
    SymbolRow getRandomTemp(int listindex) override;

    // The grid shown before any result, reel by row.
    static std::vector<std::vector<std::string>> defaultGrid();

    std::vector<SymbolRow> bounsSymbolsTemp;   // the engine's random pool
    std::vector<SymbolRow> noBounsymbolsTemp;  // the same without the bonus symbols

    static void scriptBind(script::Binder<SlotScene>& b);

private:
    // The pool last copied into allSymbolsTemp; none before the first draw.
    const std::vector<SymbolRow>* poolInForce_ = nullptr;
};

}  // namespace SlotBountyHunter
