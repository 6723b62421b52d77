#pragma once

#include <cstdint>

#include "wire/WireRecord.h"

namespace script {
template <class T>
class Binder;
}

// One timed buff of the player (double experience, double bonus); times are server ms.
struct UserBufVO {
    std::int32_t bufType = 0;
    std::int32_t num = 0;
    std::int64_t stopTime = 0;
    std::int64_t startTime = 0;

    static void scriptBind(script::Binder<UserBufVO>& b);

    WIRE_RECORD(UserBufVO, bufType, num, stopTime, startTime);
};
