#pragma once

#include "ui/AppUICompBaseV2.h"
#include "ui/FeatureWindows.h"

// The free-coins button of the lobby's bottom bar (item "FreeCoinsComp" of "main"). For now only
// the button the bar holds; its countdown and collect come with the hourly bonus.
class FreeCoins : public AppUICompBaseV2, public FreeCoinsButton {
public:
    void UpdateData() override {}
};

// The free-coins wheel (item "freecoinsWheel") and its multiplier bar (item "FreeCoinsMutipBar");
// their spin comes with the free-coins wheel itself.
class FreeCoinsWheel : public AppUICompBaseV2 {};
class FreeCoinsMutipBar : public AppUICompBaseV2 {};

// A row of the inbox (item "InboxItem"); its message and collect come with the inbox list.
class InboxItemRenderer : public AppUICompBaseV2 {};

// The daily wheel's turntable (item "spinturntable"); its spin comes with the wheel itself.
class DailySpinTurntable : public AppUICompBaseV2 {};
