#pragma once

#include <any>
#include <string>

#include "core/AbsractProxy.h"

// The purchase-offer proxy: registered once at start; logout disposes it.
class PayProxy : public MVC::AbsractProxy {
public:
    explicit PayProxy(const std::string& proxyName) : AbsractProxy(proxyName) {}
    PayProxy(const std::string& proxyName, const std::any& data) : AbsractProxy(proxyName, data) {}

    static PayProxy* getProxy();
};
