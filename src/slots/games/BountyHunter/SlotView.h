#pragma once

#include "slots/engine/SlotBaseView.h"

namespace SlotBountyHunter {

// The machine's reels and displays on the main view "game1".
class SlotView : public SlotBaseView {
public:
    explicit SlotView(SlotBaseScene* scene);

    void OnCreateGUI() override;

    static void scriptBind(script::Binder<SlotView>& b);
};

}  // namespace SlotBountyHunter
