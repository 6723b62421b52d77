/*
 * Exposes the lobby record to scripts together with the records nested in it: the hall record
 * holds the free-coins state, which in turn holds the wheel segments. All three types are
 * registered, so a script can follow the nesting down.
 */
#include "player/UserHallInfoVO.h"

#include "script/Binding.h"

void LuckPanConfigVO::scriptBind(script::Binder<LuckPanConfigVO>& b) {
    b.field("id", &LuckPanConfigVO::id).field("val", &LuckPanConfigVO::val);
}

void UserActiveInfoVO::scriptBind(script::Binder<UserActiveInfoVO>& b) {
    b.field("activeRate", &UserActiveInfoVO::activeRate)
        .field("curExp", &UserActiveInfoVO::curExp)
        .field("activeRewardNum", &UserActiveInfoVO::activeRewardNum)
        .field("totalExp", &UserActiveInfoVO::totalExp)
        .field("userDayActiveTime", &UserActiveInfoVO::userDayActiveTime)
        .field("activeRewards", &UserActiveInfoVO::activeRewards)
        .field("configs", &UserActiveInfoVO::configs)
        .field("curTotal", &UserActiveInfoVO::curTotal)
        .field("speedUpStartTime", &UserActiveInfoVO::speedUpStartTime)
        .field("speedUpEndTime", &UserActiveInfoVO::speedUpEndTime)
        .field("speedUpRate", &UserActiveInfoVO::speedUpRate);
}

void UserHallInfoVO::scriptBind(script::Binder<UserHallInfoVO>& b) {
    b.field("happyHalloweenStartTime", &UserHallInfoVO::happyHalloweenStartTime)
        .field("happyHalloweenEndTime", &UserHallInfoVO::happyHalloweenEndTime);
    // Optional in the struct, so a hall record may come without its free-coins state, and a script
    // has to allow for that before reading deeper.
    b.field("userActiveInfoVO", &UserHallInfoVO::userActiveInfoVO);
}

SCRIPT_GLOBAL_CLASS(LuckPanConfigVO);
SCRIPT_GLOBAL_CLASS(UserActiveInfoVO);
SCRIPT_GLOBAL_CLASS(UserHallInfoVO);
