#pragma once

#include "wire/MessageVO.h"

// The weekly rank's requests on the lobby connection.
class WeekRankProxy {
public:
    static WeekRankProxy* inst();

    // The rank rewards (2000028).
    void loadReward();
    // A page of the rank list (2000024 with [start, len]).
    void loadInfo(int start, int len);

private:
    void onReward(const MessageVO* mess, int action);
    void onInfo(const MessageVO* mess, int action);
};
