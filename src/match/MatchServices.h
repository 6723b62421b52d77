#pragma once

#include "ui/FeatureWindows.h"

namespace SlotMatch {

// The tournaments as the lobby's bars reach them.
class MatchServices : public MatchWindows {
public:
    AppWindowBase* showMatchList() override;
    bool updateRealTimeData(AppWindowBase* matchListWindow) override;
};

}  // namespace SlotMatch
