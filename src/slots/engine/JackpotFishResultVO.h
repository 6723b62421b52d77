#pragma once

#include <cstdint>
#include <vector>

#include "wire/WireRecord.h"

namespace script {
template <class T>
class Binder;
}

// The outcome of a jackpot game: the won pool's type (display slot (type + 1) / 2 - 1) and the amount.
struct JackpotFishResultVO {
    std::int32_t type = 0;
    std::int64_t rewardPoint = 0;

    static void scriptBind(script::Binder<JackpotFishResultVO>& b);

    WIRE_RECORD(JackpotFishResultVO, type, rewardPoint);
};

// A bonus-game outcome the client does not read; it keeps its wire form.
struct BounsFishResultVO {
    std::int32_t boxNum = 0;
    std::vector<std::int64_t> rewardBets{};
    std::vector<std::int32_t> rewardOrder{};
    std::int32_t liveNum = 0;
    std::int64_t rewardPoint = 0;

    static void scriptBind(script::Binder<BounsFishResultVO>& b);

    WIRE_RECORD(BounsFishResultVO, boxNum, rewardBets, rewardOrder, liveNum, rewardPoint);
};
