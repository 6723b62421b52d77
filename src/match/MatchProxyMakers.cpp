/*
 * Enters both tournament proxies in ProxyMakers, so the lower layers need not include their
 * headers.
 */
#include "match/MatchProxyMakers.h"

#include "match/MatchNetHandlerProxy.h"
#include "match/MatchProxy.h"
#include "ui/ProxyMakers.h"

namespace SlotMatch {

void MatchProxyMakers::add() {
    ProxyMakers::add<MatchProxy>();
    ProxyMakers::add<MatchNetHandlerProxy>();
}

}  // namespace SlotMatch
