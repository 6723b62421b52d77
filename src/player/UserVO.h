#pragma once

#include <cstdint>
#include <string>

#include "wire/WireRecord.h"

namespace script {
template <class T>
class Binder;
}

// The logged-in player as the server sends it. No member sends a notification when written: whoever
// changes coins or gems tells the bars itself ("UPDATE_MAIN_USER_MONEY", "SLOT_UPDATE_GOLD").
struct UserVO {
    std::string userId{};
    std::string userName{};
    std::int64_t points = 0;  // coins
    std::int64_t vip = 0;
    std::int64_t vipPoint = 0;
    std::int64_t level = 0;
    std::int64_t levelPoint = 0;
    std::int64_t startTime = 0;  // account creation, ms
    std::int64_t maxWinPoint = 0;
    std::int64_t winTimes = 0;
    std::int64_t userDayActiveTime = 0;  // next timed free coins, server ms
    std::int64_t jabe = 0;               // gems
    float activeRate = 0;
    std::int64_t id = 0;  // numeric id, shown as the UID
    std::string facebookId{};
    std::int32_t newPlayerType = 0;

    static void scriptBind(script::Binder<UserVO>& b);

    WIRE_RECORD(UserVO, userId, userName, points, vip, vipPoint, level, levelPoint, startTime, maxWinPoint,
                winTimes, userDayActiveTime, jabe, activeRate, id, facebookId, newPlayerType);
};
