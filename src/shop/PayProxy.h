#pragma once

#include <any>
#include <string>

#include "core/AbsractProxy.h"
#include "wire/MessageVO.h"

// The purchase-offer proxy: registered once at start; logout disposes it.
class PayProxy : public MVC::AbsractProxy {
public:
    // A machine's bet bar picks the highest bet the player can pay.
    static inline const std::string SLEECT_MAXCAN = "SLEECT_MAXCAN";

    explicit PayProxy(const std::string& proxyName) : AbsractProxy(proxyName) {}
    PayProxy(const std::string& proxyName, const std::any& data) : AbsractProxy(proxyName, data) {}

    static PayProxy* getProxy();

    // The request type of the last offer reply (0 before one).
    int type = 0;
    int NowType() const { return type; }

    // Asks the lobby for the purchase offers of a request type (2000023 with [type, cancelShop]);
    // nothing without the lobby connection.
    void RequestPayData(int requestType, bool cancelShop);
    void buyCoinsHandler(const MessageVO* mess, int action);
};
