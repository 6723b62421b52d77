#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/UserBufVO.h"
#include "wire/WireRecord.h"

namespace script {
template <class T>
class Binder;
}

// One mission's progress (inside UserTaskInfoVO, and alone in the machine push 9000004).
struct UserTaskVO {
    std::int64_t taskId = 0;  // the Quest row's Id
    std::int64_t progress = 0;
    std::int32_t status = 0;        // 0 running, 1 complete (reward waiting), 2 collected
    std::int32_t totalProcess = 0;  // the target (the client takes the Quest row's Num)

    static void scriptBind(script::Binder<UserTaskVO>& b);

    WIRE_RECORD(UserTaskVO, taskId, progress, status, totalProcess);
};

// The player's mission period (position 0 of the 2000004 reply).
struct UserTaskInfoVO {
    std::string userId{};
    std::int32_t taskLevel = 0;  // the chest's star level
    std::int64_t stopTime = 0;   // end of the period, server ms
    std::int64_t startTime = 0;
    std::int32_t openBox1Status = 0;
    std::int32_t openBox2Status = 0;
    std::vector<UserTaskVO> userTasks{};
    std::vector<UserBufVO> userBufs{};

    static void scriptBind(script::Binder<UserTaskInfoVO>& b);

    WIRE_RECORD(UserTaskInfoVO, userId, taskLevel, stopTime, startTime, openBox1Status, openBox2Status,
                userTasks, userBufs);
};
