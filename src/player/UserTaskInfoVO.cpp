/*
 * Makes the fields of a mission and of the mission period reachable from scripts, by name. These
 * lists are separate from the WIRE_RECORD lists in the header, so a new field has to be entered in
 * both to be sent and scripted.
 */
#include "player/UserTaskInfoVO.h"

#include "script/Binding.h"

void UserTaskVO::scriptBind(script::Binder<UserTaskVO>& b) {
    b.field("taskId", &UserTaskVO::taskId)
        .field("progress", &UserTaskVO::progress)
        .field("status", &UserTaskVO::status)
        .field("totalProcess", &UserTaskVO::totalProcess);
}

// The entries of userTasks are UserTaskVO, so they rely on the binding above.
void UserTaskInfoVO::scriptBind(script::Binder<UserTaskInfoVO>& b) {
    b.field("userId", &UserTaskInfoVO::userId)
        .field("taskLevel", &UserTaskInfoVO::taskLevel)
        .field("stopTime", &UserTaskInfoVO::stopTime)
        .field("startTime", &UserTaskInfoVO::startTime)
        .field("openBox1Status", &UserTaskInfoVO::openBox1Status)
        .field("openBox2Status", &UserTaskInfoVO::openBox2Status)
        .field("userTasks", &UserTaskInfoVO::userTasks)
        .field("userBufs", &UserTaskInfoVO::userBufs);
}

SCRIPT_GLOBAL_CLASS(UserTaskVO);
SCRIPT_GLOBAL_CLASS(UserTaskInfoVO);
