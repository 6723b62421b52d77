#pragma once

#include <cstdint>
#include <string>

#include "wire/WireRecord.h"

// The player's result in a finished tournament (pushed with 2000011, listed by 2000010).
struct GameMatchResultRecordVO {
    std::int64_t matchId = 0;  // a super match id
    std::string userId{};
    std::string icon{};
    std::int32_t rank = 0;
    std::int64_t ptsNum = 0;
    std::int64_t rewardMoney = 0;
    std::string userName{};
    std::int64_t createTime = 0;  // ms

    WIRE_RECORD(GameMatchResultRecordVO, matchId, userId, icon, rank, ptsNum, rewardMoney, userName,
                createTime);
};
