#pragma once

namespace SlotMatch {

// The tournaments' proxies that lower layers register by registry key (ProxyMakers): the model,
// which the window base's matchProxy shortcut registers on first use, and the requests, which the
// login view registers.
class MatchProxyMakers {
public:
    // The composition root calls it at start.
    static void add();
};

}  // namespace SlotMatch
