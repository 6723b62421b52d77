#pragma once

#include <any>
#include <string>

#include "core/AbsractProxy.h"
#include "wire/MessageVO.h"

namespace SlotMatch {

// The tournament requests to the match service; registered by the login view.
class MatchNetHandlerProxy : public MVC::AbsractProxy {
public:
    explicit MatchNetHandlerProxy(const std::string& proxyName) : AbsractProxy(proxyName) {}
    MatchNetHandlerProxy(const std::string& proxyName, const std::any& data)
        : AbsractProxy(proxyName, data) {}

    static MatchNetHandlerProxy* getProxy();

    // The player's joined tournaments and rewards (2000007 with the player's id).
    void getMatchJionAndRewardVO();

private:
    void onJionAndReward(const MessageVO* mess, int action);
};

}  // namespace SlotMatch
