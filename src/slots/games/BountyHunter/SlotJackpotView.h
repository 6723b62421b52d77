#pragma once

#include "slots/engine/SlotBaseBounsView.h"
#include "uikit/Component.h"

namespace SlotBountyHunter {

// One of the twelve items of the jackpot board (package item "jp_item").
class JackpotChestItemComp : public uikit::Component {
public:
    static void scriptBind(script::Binder<JackpotChestItemComp>& b);
};

// The pick-three jackpot game (package item "ui_jackpotgame").
class SlotJackpotView : public SlotBaseJackpotView {
public:
    static void scriptBind(script::Binder<SlotJackpotView>& b);
};

}  // namespace SlotBountyHunter
