#pragma once

#include <cstdint>

#include "wire/WireRecord.h"

namespace script {
template <class T>
class Binder;
}

// The player's timed activities, the pay-scale offer and the month card; times are server ms.

// One timed activity (each element of the 2000101 reply).
struct UserTimerActiveVO {
    std::int32_t activeId = 0;
    std::int64_t count = 0;
    std::int32_t isGot = 0;

    static void scriptBind(script::Binder<UserTimerActiveVO>& b);

    WIRE_RECORD(UserTimerActiveVO, activeId, count, isGot);
};

// The pay-scale offer (2000201).
struct UserPayActiveVO {
    std::int32_t activeId = 0;
    std::int32_t nowCount = 0;
    std::int32_t maxCount = 0;
    std::int32_t extra = 0;  // extra percent of coins
    std::int64_t startTime = 0;
    std::int64_t endTime = 0;
    std::int64_t closeTime = 0;
    std::int32_t extraId = 0;

    static void scriptBind(script::Binder<UserPayActiveVO>& b);

    WIRE_RECORD(UserPayActiveVO, activeId, nowCount, maxCount, extra, startTime, endTime, closeTime, extraId);
};

// The month card state (2000046).
struct UserMonthCardVO {
    std::int32_t day = 0;
    std::int32_t rewardPoints = 0;
    std::int32_t rewardJabe = 0;
    std::int32_t isGet = 0;

    static void scriptBind(script::Binder<UserMonthCardVO>& b);

    WIRE_RECORD(UserMonthCardVO, day, rewardPoints, rewardJabe, isGet);
};
