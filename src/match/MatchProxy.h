#pragma once

#include <any>
#include <string>

#include "core/AbsractProxy.h"

namespace SlotMatch {

// The tournament model, registered at start (or by the window base's shortcut on first use); it
// stays registered for the run.
class MatchProxy : public MVC::AbsractProxy {
public:
    explicit MatchProxy(const std::string& proxyName);
    MatchProxy(const std::string& proxyName, const std::any& data);

    // The registered instance, or none.
    static MatchProxy* getProxy();
};

}  // namespace SlotMatch
