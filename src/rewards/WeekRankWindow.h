#pragma once

#include "ui/AppWindowBase.h"

// The weekly rank window: the weekly list (tab 0) and the friends' list (tab 1), modal. For now only
// its frame: a pane with the two tab buttons ("btn_weekly", "btn_friends") and a close button; the
// lists, the prize pool and the countdown come with the rank window itself. The tabs are bound when
// the window is made, so a tab chosen before the first show is kept.
class WeekRankWindow : public AppWindowBase {
public:
    WeekRankWindow();

protected:
    void onTabButtonChanged(int index) override;
};
