#pragma once

#include <cstdint>
#include <string>

#include "wire/WireRecord.h"

namespace script {
template <class T>
class Binder;
}

// The player's bankruptcy-relief state: payouts that become collectable one cool-down after another.
struct NoMoneyUserInfoVO {
    std::string userId{};
    std::int64_t rewardMoney = 0;  // coins of one payout
    std::int32_t canRewardTimes = 0;
    std::int32_t canRewardMaxTimes = 0;
    std::int64_t cdTime = 0;     // cool-down, ms
    std::int64_t startTime = 0;  // start of the running cool-down, server ms

    static void scriptBind(script::Binder<NoMoneyUserInfoVO>& b);

    WIRE_RECORD(NoMoneyUserInfoVO, userId, rewardMoney, canRewardTimes, canRewardMaxTimes, cdTime, startTime);
};
