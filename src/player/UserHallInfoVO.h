#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "wire/WireRecord.h"

namespace script {
template <class T>
class Binder;
}

// One segment of the free-coins wheel.
struct LuckPanConfigVO {
    std::int64_t id = 0;
    std::int64_t val = 0;

    static void scriptBind(script::Binder<LuckPanConfigVO>& b);

    WIRE_RECORD(LuckPanConfigVO, id, val);
};

// The free-coins and multiplier state; times are server ms.
struct UserActiveInfoVO {
    std::int32_t activeRate = 0;  // current free-coins multiplier
    std::int64_t curExp = 0;
    std::int32_t activeRewardNum = 0;  // collects made in the current cycle (0 to 4)
    std::int64_t totalExp = 0;
    std::int64_t userDayActiveTime = 0;  // next free-coins collect
    std::int64_t activeRewards = 0;      // coins of the next collect
    std::vector<LuckPanConfigVO> configs{};
    std::int64_t curTotal = 0;
    std::int64_t speedUpStartTime = 0;
    std::int64_t speedUpEndTime = 0;
    std::int32_t speedUpRate = 0;

    static void scriptBind(script::Binder<UserActiveInfoVO>& b);

    WIRE_RECORD(UserActiveInfoVO, activeRate, curExp, activeRewardNum, totalExp, userDayActiveTime,
                activeRewards, configs, curTotal, speedUpStartTime, speedUpEndTime, speedUpRate);
};

// The lobby record of the lobby login reply.
struct UserHallInfoVO {
    std::int64_t happyHalloweenStartTime = 0;
    std::int64_t happyHalloweenEndTime = 0;
    std::optional<UserActiveInfoVO> userActiveInfoVO{};

    static void scriptBind(script::Binder<UserHallInfoVO>& b);

    WIRE_RECORD(UserHallInfoVO, happyHalloweenStartTime, happyHalloweenEndTime, userActiveInfoVO);
};
