/*
 * Turns the relief record held by UserProxy into a countdown: a tick recomputes the end time and
 * the server time, then passes the whole seconds left to the callback.
 */
#include "player/ShopFreeCoinsListener.h"

#include <algorithm>

#include "core/Saturating.h"
#include "player/UserProxy.h"

ShopFreeCoinsListener::ShopFreeCoinsListener(Handler callback) : OnFreeCoinsTimeHandler(std::move(callback)) {
    // The first report comes from inside the constructor, so the callback must be ready to run
    // before the listener's owner has its pointer.
    if (tick_.start(TickFunc(this, "ShopFreeCoinsListener.TimeHandler", [this] { TimeHandler(); })))
        TimeHandler();
}

ShopFreeCoinsListener::~ShopFreeCoinsListener() = default;

void ShopFreeCoinsListener::TimeHandler() {
    UserProxy* user = UserProxy::getProxy();
    const auto* relief = user && user->NMUInfo() ? &*user->NMUInfo() : nullptr;
    // A server's start and cool-down add without overflowing.
    endTime = relief ? saturating::add(relief->startTime, relief->cdTime) : 0;
    TimeUtil* clock = TimeUtil::Instance();
    nowTime = clock ? clock->ServerTime() : 0;
    // Cut to whole seconds: 1999 ms left reports 1, 999 ms reports 0, and a past end is held at 0.
    const std::int64_t seconds = std::max<std::int64_t>(0, saturating::sub(endTime, nowTime) / 1000);
    if (OnFreeCoinsTimeHandler) OnFreeCoinsTimeHandler(seconds);
}

void ShopFreeCoinsListener::Dispose() {
    tick_.stop();
}
