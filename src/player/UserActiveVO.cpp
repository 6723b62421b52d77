/*
 * Exposes three independent activity records to scripts: the timed activity, the pay-scale offer
 * and the month card. Each binding ties a script name to a struct member, and the registrations at
 * the end publish the types as script classes.
 */
#include "player/UserActiveVO.h"

#include "script/Binding.h"

void UserTimerActiveVO::scriptBind(script::Binder<UserTimerActiveVO>& b) {
    b.field("activeId", &UserTimerActiveVO::activeId)
        .field("count", &UserTimerActiveVO::count)
        .field("isGot", &UserTimerActiveVO::isGot);
}

void UserPayActiveVO::scriptBind(script::Binder<UserPayActiveVO>& b) {
    // Written by hand, one entry for each member of the struct; a member added there needs its own
    // entry here before scripts can reach it.
    b.field("activeId", &UserPayActiveVO::activeId)
        .field("nowCount", &UserPayActiveVO::nowCount)
        .field("maxCount", &UserPayActiveVO::maxCount)
        .field("extra", &UserPayActiveVO::extra)
        .field("startTime", &UserPayActiveVO::startTime)
        .field("endTime", &UserPayActiveVO::endTime)
        .field("closeTime", &UserPayActiveVO::closeTime)
        .field("extraId", &UserPayActiveVO::extraId);
}

void UserMonthCardVO::scriptBind(script::Binder<UserMonthCardVO>& b) {
    b.field("day", &UserMonthCardVO::day)
        .field("rewardPoints", &UserMonthCardVO::rewardPoints)
        .field("rewardJabe", &UserMonthCardVO::rewardJabe)
        .field("isGet", &UserMonthCardVO::isGet);
}

SCRIPT_GLOBAL_CLASS(UserTimerActiveVO);
SCRIPT_GLOBAL_CLASS(UserPayActiveVO);
SCRIPT_GLOBAL_CLASS(UserMonthCardVO);
