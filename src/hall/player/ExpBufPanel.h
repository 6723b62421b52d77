#pragma once

#include <cstdint>
#include <memory>

#include "hall/player/SimpleBuff.h"
#include "ui/AppUICompBaseV2.h"
#include "uikit/TextField.h"
#include "uikit/Transition.h"

struct UserBufVO;

namespace Common::UI::TopBar {

// The double-experience tip with the buff's time left, built from the common package's item
// "ExpBufPanel"; the lobby top bar pops it up, the level gift box flies it in.
class ExpBufPanel : public AppUICompBaseV2 {
public:
    ExpBufPanel() = default;

    uikit::TextField* txtTime = nullptr;
    uikit::Transition* cancelTra = nullptr;
    uikit::Transition* showtip = nullptr;
    std::unique_ptr<Common::Buff::SimpleBuff> sampleBuff;

    // The double-experience record the panel counts down, as the buff proxy holds it now; none
    // without one.
    UserBufVO* bufVO() { return sampleBuff ? sampleBuff->BuffInfo() : nullptr; }

    void initComps() override;
    void TimeDownHandler(std::int64_t donwTime);
    // Plays the closing transition, when there is one.
    void Cancel();
    void dispose() override;
};

}  // namespace Common::UI::TopBar
