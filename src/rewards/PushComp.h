#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "core/MvcProxy.h"
#include "wire/MessageVO.h"

// Other players' big-win notices pushed by the lobby (8000003), shown one at a time. Made by the
// rewards' push handler on the first notice and kept in the registry under its type name (where the
// lobby connection's pushComp finds it) until the logout.
class PushComp : public mvc::Proxy {
public:
    explicit PushComp(const std::string& proxyName) : mvc::Proxy(proxyName) {}

    struct Notice {
        int type = 0;
        std::string id;
        std::string name;
        std::string headIcon;
        std::string awardPool;
        std::int64_t first = 0;
        std::int64_t second = 0;
    };

    // Nothing shows the notices yet, so the queue keeps only the newest ones.
    static constexpr std::size_t kMaxQueued = 16;

    // Takes the notice of an 8000003 push into the queue; other actions are ignored. A full queue
    // drops its oldest notice (logged).
    void GetPushVoResult(const MessageVO& mess, int action);
    void DelayShowNext() {}
    void PushMine() {}

    std::deque<Notice> notices;
    bool showEnded = true;
};
