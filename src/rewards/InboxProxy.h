#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "rewards/ImsVO.h"

// The inbox's messages and the badge count of what waits for the player. One instance for the run:
// its messages and flags survive a logout.
class InboxProxy {
public:
    static InboxProxy* inst();

    // None until the first reply.
    std::optional<std::vector<ImsVO>> imsList;
    // Server ms of the last message request.
    std::int64_t nearLoadMessageTime = 0;
    bool weeklyInfoIsReaded = false;
    bool isShowWeeklyInfo = true;

    // The badge count: the wheel spin, the unread weekly standing, the weekly rank rewards, the
    // messages and the month card reward. Without messages yet it asks for them.
    int getNumInfos();
    // Asks for the messages, at most once a day.
    void loadMessage();
};
