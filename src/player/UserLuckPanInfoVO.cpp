/*
 * Exposes the daily wheel's reply and the player state inside it to scripts. The segment type of
 * the two config lists is bound with the hall records, not here.
 */
#include "player/UserLuckPanInfoVO.h"

#include "script/Binding.h"

void UserLuckPanVO::scriptBind(script::Binder<UserLuckPanVO>& b) {
    b.field("userId", &UserLuckPanVO::userId)
        .field("refreshTime", &UserLuckPanVO::refreshTime)
        .field("count", &UserLuckPanVO::count)
        .field("facebookOpen", &UserLuckPanVO::facebookOpen)
        .field("isPay", &UserLuckPanVO::isPay)
        .field("points", &UserLuckPanVO::points)
        .field("num", &UserLuckPanVO::num)
        .field("boosterEndTime", &UserLuckPanVO::boosterEndTime)
        .field("returnDay", &UserLuckPanVO::returnDay);
}

void UserLuckPanInfoVO::scriptBind(script::Binder<UserLuckPanInfoVO>& b) {
    b.field("mainConfigs", &UserLuckPanInfoVO::mainConfigs)
        .field("facebookConfigs", &UserLuckPanInfoVO::facebookConfigs);
    // Optional, unlike the two lists: a reply without a player state differs from one whose state
    // is all defaults.
    b.field("userLuckPanVO", &UserLuckPanInfoVO::userLuckPanVO);
}

SCRIPT_GLOBAL_CLASS(UserLuckPanVO);
SCRIPT_GLOBAL_CLASS(UserLuckPanInfoVO);
