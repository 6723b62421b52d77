#pragma once

#include <cstdint>
#include <optional>

#include "match/GameMatchResultRecordVO.h"
#include "uikit/Component.h"

namespace SlotMatch {

// The content of the tournament result window, built from the common package's item "settle_account".
class MatchResultWindow : public uikit::Component {
public:
    MatchResultWindow() = default;

    // Shows a finished tournament's result with the player's new coin balance. Until the window is
    // built here it keeps what it was given.
    static void show(const GameMatchResultRecordVO& vo, std::int64_t usermoney);
    static inline std::optional<GameMatchResultRecordVO> lastShown;
    static inline std::int64_t lastMoney = 0;
};

}  // namespace SlotMatch
