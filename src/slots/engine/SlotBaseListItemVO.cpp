/*
 * Works out how far a part of a tall symbol lies above the part that draws it, and exposes the
 * record to scripts.
 */
#include "slots/engine/SlotBaseListItemVO.h"

#include "config/TableScriptValues.h"
#include "script/Binding.h"

// For a symbol of 3 parts, lianindex 0 gives 2, 1 gives 1 and 2 gives 0. A record missing either
// row also gives 0, so 0 alone does not identify a last part.
std::int32_t SlotBaseListItemVO::getLianpx() const {
    if (!liantemp || !temp) return 0;
    return temp->RelationSymbolsNum - lianindex - 1;
}

void SlotBaseListItemVO::scriptBind(script::Binder<SlotBaseListItemVO>& b) {
    // The rows are the tables' shared rows: scripts read them; the reels set them.
    b.readonly("temp", &SlotBaseListItemVO::temp)
        .readonly("liantemp", &SlotBaseListItemVO::liantemp)
        .field("lianindex", &SlotBaseListItemVO::lianindex)
        .field("notMove", &SlotBaseListItemVO::notMove)
        .field("param", &SlotBaseListItemVO::param)
        .field("wildDouble", &SlotBaseListItemVO::wildDouble)
        .field("pengFX", &SlotBaseListItemVO::pengFX)
        .field("eleIndex", &SlotBaseListItemVO::eleIndex)
        .readonly("reelsTemp", &SlotBaseListItemVO::reelsTemp)
        .field("inShowDataIndex", &SlotBaseListItemVO::inShowDataIndex)
        .method("getLianpx", &SlotBaseListItemVO::getLianpx);
}

SCRIPT_GLOBAL_CLASS(SlotBaseListItemVO);
