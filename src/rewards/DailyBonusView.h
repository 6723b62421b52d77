#pragma once

#include "ui/AppWindowBase.h"

namespace SlotDailyBonus {

// The daily bonus wheel window. For now only its frame, a pane with a close button; the wheel and
// its spin come with the wheel itself. Closing it gives the lobby back its music and, a second
// later, its offers; a window the lobby takes away (logout, end of the lobby scene) gives neither.
class DailyBonusView : public AppWindowBase {
public:
    static constexpr float kOffersDelay = 1;
    static constexpr float kMusicScale = 0.8f;

    DailyBonusView() = default;

protected:
    void initComps() override;
    void onHide() override;

private:
    // The frame after a hide: the window was closed, not taken away with the lobby.
    void afterClose();
};

}  // namespace SlotDailyBonus
