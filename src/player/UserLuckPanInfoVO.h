/*
 * Declares the reply that describes the daily wheel: the player's own state beside two lists of
 * wheel segments. The segments reuse the free-coins wheel's LuckPanConfigVO, so a change to that
 * type reaches both wheels.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "player/UserHallInfoVO.h"
#include "wire/WireRecord.h"

namespace script {
template <class T>
class Binder;
}

// The player's daily-wheel state.
struct UserLuckPanVO {
    std::string userId{};
    std::int64_t refreshTime = 0;  // next free spin, server ms
    std::int64_t count = 0;        // sign-in streak
    std::int32_t facebookOpen = 0;
    std::int32_t isPay = 0;
    std::int64_t points = 0;
    std::int32_t num = 0;  // free spins left
    std::int64_t boosterEndTime = 0;
    std::int32_t returnDay = 0;

    static void scriptBind(script::Binder<UserLuckPanVO>& b);

    // Lists the members by name in the order they are declared; one added above does not join this
    // list by itself.
    WIRE_RECORD(UserLuckPanVO, userId, refreshTime, count, facebookOpen, isPay, points, num, boosterEndTime,
                returnDay);
};

// Reply of the daily wheel state (2000012).
struct UserLuckPanInfoVO {
    std::optional<UserLuckPanVO> userLuckPanVO{};
    std::vector<LuckPanConfigVO> mainConfigs{};
    std::vector<LuckPanConfigVO> facebookConfigs{};

    static void scriptBind(script::Binder<UserLuckPanInfoVO>& b);

    WIRE_RECORD(UserLuckPanInfoVO, userLuckPanVO, mainConfigs, facebookConfigs);
};
