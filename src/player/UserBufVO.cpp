/*
 * Exposes the timed buff's type, number and two times to scripts under their C++ names.
 */
#include "player/UserBufVO.h"

#include "script/Binding.h"

void UserBufVO::scriptBind(script::Binder<UserBufVO>& b) {
    b.field("bufType", &UserBufVO::bufType)
        .field("num", &UserBufVO::num)
        .field("stopTime", &UserBufVO::stopTime)
        .field("startTime", &UserBufVO::startTime);
}

SCRIPT_GLOBAL_CLASS(UserBufVO);
