/*
 * Holds the event's data as plain structs without behaviour of their own. Every field has a
 * default, so a fresh record is fully initialised. Two records nest others: the player's state
 * carries the product list, and an opening's result carries its totals and the single payouts.
 * Each struct names its fields again in WIRE_RECORD and is bound for scripts in scriptBind.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/WireRecord.h"

namespace script {
// Declared only: the structs take a Binder by reference, so users of this header are spared the
// binding code.
template <class T>
class Binder;
}

// The seasonal (Halloween) event's records (replies of 2000017 to 2000022).

// A candy product.
struct HappyHalloweenOrdinaryBuyVO {
    std::int32_t type = 0;
    std::string orderID{};  // store product id
    std::int64_t addVIPPoints = 0;
    double needPoints = 0;  // price

    static void scriptBind(script::Binder<HappyHalloweenOrdinaryBuyVO>& b);

    // The macro sees only the fields named here, so a new member must be added to this list as
    // well.
    WIRE_RECORD(HappyHalloweenOrdinaryBuyVO, type, orderID, addVIPPoints, needPoints);
};

// The player's event state.
struct UserHappyHalloweenInfoVO {
    std::int32_t keyNum = 0;
    std::int64_t freeCandyTime = 0;
    // A double holds whole numbers exactly only up to 2^53 (9007199254740992); larger pots may be
    // rounded.
    double jackPot = 0;
    std::int32_t minorCandyOpen = 0;
    std::int32_t mediumCandyOpen = 0;
    std::int32_t medaCandyOpen = 0;
    std::vector<HappyHalloweenOrdinaryBuyVO> items{};

    static void scriptBind(script::Binder<UserHappyHalloweenInfoVO>& b);

    WIRE_RECORD(UserHappyHalloweenInfoVO, keyNum, freeCandyTime, jackPot, minorCandyOpen, mediumCandyOpen,
                medaCandyOpen, items);
};

// The totals of opening candies.
struct HappyHalloweenOrdinaryVO {
    std::int64_t points = 0;
    std::int64_t jabs = 0;
    std::int32_t keyNum = 0;
    std::int32_t vipPoint = 0;

    static void scriptBind(script::Binder<HappyHalloweenOrdinaryVO>& b);

    WIRE_RECORD(HappyHalloweenOrdinaryVO, points, jabs, keyNum, vipPoint);
};

// One opened candy's payout.
struct OrdinaryItemVO {
    std::int32_t index = 0;
    std::int32_t type = 0;
    std::int64_t points = 0;
    std::int64_t jabes = 0;
    std::int32_t keyNum = 0;
    std::int32_t vipExp = 0;
    // A number, not a bool; 0 unless set.
    std::int32_t isReward = 0;

    static void scriptBind(script::Binder<OrdinaryItemVO>& b);

    WIRE_RECORD(OrdinaryItemVO, index, type, points, jabes, keyNum, vipExp, isReward);
};

// The result of opening candies.
struct HappyHalloweenOrdinaryInfoVO {
    // Empty is different from totals that are all 0, so test it before reading.
    std::optional<HappyHalloweenOrdinaryVO> ordinaryVO{};
    std::vector<OrdinaryItemVO> items{};

    static void scriptBind(script::Binder<HappyHalloweenOrdinaryInfoVO>& b);

    WIRE_RECORD(HappyHalloweenOrdinaryInfoVO, ordinaryVO, items);
};

// The event's extra-game pots.
struct HappyHalloweenExtraVO {
    double minorPot = 0;
    double mediumPot = 0;
    double megaPot = 0;

    static void scriptBind(script::Binder<HappyHalloweenExtraVO>& b);

    WIRE_RECORD(HappyHalloweenExtraVO, minorPot, mediumPot, megaPot);
};
