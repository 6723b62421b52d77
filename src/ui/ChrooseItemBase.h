#pragma once

#include "ui/AppButtonUICompBaseV2.h"
#include "ui/IChrooseItem.h"

// A button like AppButtonUICompBaseV2 that can be the chosen one of a group (ChrooseController).
// A subclass redraws its look from IsChroose in UpdateRenderer.
class ChrooseItemBase : public AppButtonUICompBaseV2, public IChrooseItem {
public:
    bool chrooseFlag = false;

    // chrooseFlag = value, then UpdateRenderer.
    void ChangeChroose(bool value) final;
    bool IsChroose() final { return chrooseFlag; }
    void UpdateRenderer() override {}
};
