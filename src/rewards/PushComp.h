#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "wire/MessageVO.h"

// Other players' big-win notices pushed by the lobby (8000003), shown one at a time.
class PushComp {
public:
    struct Notice {
        int type = 0;
        std::string id;
        std::string name;
        std::string headIcon;
        std::string awardPool;
        std::int64_t first = 0;
        std::int64_t second = 0;
    };

    // Takes the notice of an 8000003 push into the queue; other actions are ignored.
    void GetPushVoResult(const MessageVO& mess, int action);
    void DelayShowNext() {}
    void PushMine() {}

    std::deque<Notice> notices;
    bool showEnded = true;
};
