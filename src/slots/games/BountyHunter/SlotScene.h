#pragma once

#include <vector>

#include "slots/engine/SlotBaseScene.h"

namespace SlotBountyHunter {

// The machine's scene: its package bindings, its view, its two filler pools (the third reel alone
// scrolls bonus symbols past) and the bonus meter's refresh on every applied result.
class SlotScene : public SlotBaseScene {
public:
    ENGINE_TYPE_NAME("SlotBountyHunter.SlotScene")

    void CSStart() override;
    void initPackage() override;
    void CreateSlotView() override;

    static void scriptBind(script::Binder<SlotScene>& b);
};

}  // namespace SlotBountyHunter
