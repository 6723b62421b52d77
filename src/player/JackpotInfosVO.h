#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "wire/WireRecord.h"

namespace script {
template <class T>
class Binder;
}

// The display slot 0..3 of a pool type, (type + 1) / 2 - 1; none when outside. Worked in 64 bits
// so a type near the int32 limit cannot wrap into a valid slot.
inline std::optional<std::size_t> displaySlot(std::int32_t type) {
    const std::int64_t slot = (static_cast<std::int64_t>(type) + 1) / 2 - 1;
    if (slot < 0 || slot >= 4) return std::nullopt;
    return static_cast<std::size_t>(slot);
}

// One progressive pool. `type` maps to its display slot by displaySlot().
struct JackpotInfoVO {
    std::int32_t jackpotId = 0;  // the pool group, a machine's JackpotType
    std::int32_t type = 0;
    std::int64_t rewardPoint = 0;     // the pool's value
    std::int64_t oldRewardPoint = 0;  // where the rolling display starts (set by the player's merge)

    static void scriptBind(script::Binder<JackpotInfoVO>& b);

    WIRE_RECORD(JackpotInfoVO, jackpotId, type, rewardPoint, oldRewardPoint);
};

// The lobby's list of progressive pools.
struct JackpotInfosVO {
    std::vector<JackpotInfoVO> jackpotInfos{};

    static void scriptBind(script::Binder<JackpotInfosVO>& b);

    WIRE_RECORD(JackpotInfosVO, jackpotInfos);
};
