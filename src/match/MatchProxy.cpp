/*
 * Finds the tournament model by its type in the application registry, giving null when there is no
 * registry; construction is left to the base.
 */
#include "match/MatchProxy.h"

#include "core/AppReg.h"

namespace SlotMatch {

MatchProxy::MatchProxy(const std::string& proxyName) : AbsractProxy(proxyName) {}
MatchProxy::MatchProxy(const std::string& proxyName, const std::any& data) : AbsractProxy(proxyName, data) {}

MatchProxy* MatchProxy::getProxy() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveProxy<MatchProxy>() : nullptr;
}

}  // namespace SlotMatch
