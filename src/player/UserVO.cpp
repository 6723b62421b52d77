/*
 * Binds the player record for scripts, each member under its C++ name. The bound names match the
 * WIRE_RECORD list in the header one for one; keep the two in step when a field is added.
 */
#include "player/UserVO.h"

#include "script/Binding.h"

// These are plain data members: changing points or jabe does not refresh the bars, so the writer
// has to send the notification.
void UserVO::scriptBind(script::Binder<UserVO>& b) {
    b.field("userId", &UserVO::userId)
        .field("userName", &UserVO::userName)
        .field("points", &UserVO::points)
        .field("vip", &UserVO::vip)
        .field("vipPoint", &UserVO::vipPoint)
        .field("level", &UserVO::level)
        .field("levelPoint", &UserVO::levelPoint)
        .field("startTime", &UserVO::startTime)
        .field("maxWinPoint", &UserVO::maxWinPoint)
        .field("winTimes", &UserVO::winTimes)
        .field("userDayActiveTime", &UserVO::userDayActiveTime)
        .field("jabe", &UserVO::jabe)
        .field("activeRate", &UserVO::activeRate)
        .field("id", &UserVO::id)
        .field("facebookId", &UserVO::facebookId)
        .field("newPlayerType", &UserVO::newPlayerType);
}

SCRIPT_GLOBAL_CLASS(UserVO);
