#pragma once

#include <cstdint>
#include <vector>

#include "wire/WireRecord.h"

namespace script {
template <class T>
class Binder;
}

// One progressive pool. `type` maps to the display slot (type + 1) / 2 - 1.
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
