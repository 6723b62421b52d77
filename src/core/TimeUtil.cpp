/*
 * Keeps a millisecond clock that moves only when the one-second tick runs, and calls the
 * subscribers from that same tick. Server time is that clock plus an offset, so a server message
 * changes the offset and never the clock. TickSubscription wraps one add and its matching remove.
 */
#include "core/TimeUtil.h"

#include <cmath>
#include <exception>
#include <utility>

#include "core/DateUtil.h"
#include "core/Saturating.h"
#include "engine/Debug.h"
#include "engine/Time.h"

void TimeUtil::Awake() {
    resetTime();
    lastTime = engine::Time::time();
}

int64_t TimeUtil::ServerTime() const {
    // A send time from the wire can be anything; the offset saturates instead of overflowing.
    return saturating::add(serverTime, timeDifference);
}

void TimeUtil::setServerTime(int64_t value) {
    // With the clock at 1,000,000 and a value of 1,000,500 the offset is 500; after a tick of 1000
    // ms ServerTime gives 1,001,500.
    timeDifference = saturating::sub(value, serverTime);
}

void TimeUtil::resetTime() {
    serverTime = DateUtil::LocalNow();
}

void TimeUtil::StartTick() {
    // Without the cancel, a second start would leave two repeats running.
    CancelInvoke(intervalId);
    InvokeRepeating(
        intervalId, [this] { onTick(); }, 0.0f, 1.0f);
}

// Subscribers stay listed. lastTime stays too, so the first tick after a restart adds the whole
// pause to the clock.
void TimeUtil::stopTick() {
    CancelInvoke(intervalId);
}

void TimeUtil::tick_1s_add(TickFunc tickHandler) {
    if (tickHandler) tickHandler_1s.push_back(std::move(tickHandler));
}

void TimeUtil::tick_1s_remove(const TickFunc& tickHandler) {
    // Searches from the back: a handler held at places 0 and 2 loses place 2.
    for (size_t i = tickHandler_1s.size(); i-- > 0;) {
        if (!tickHandler_1s[i] || !(tickHandler_1s[i] == tickHandler)) continue;
        // While the tick runs the list keeps its places; emptied slots go afterwards.
        if (dispatching_)
            tickHandler_1s[i] = TickFunc();
        else
            tickHandler_1s.erase(tickHandler_1s.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void TimeUtil::onTick() {
    double elapsed = std::nearbyint((engine::Time::time() - lastTime) * 1000);
    lastTime = engine::Time::time();
    serverTime = saturating::add(serverTime, static_cast<int64_t>(elapsed));

    // Handlers may subscribe (from the next tick on), unsubscribe or end the run.
    engine::Ref<TimeUtil> self(this);
    dispatching_ = true;
    // Fixed before the loop, so with three subscribers a fourth added by a handler is not reached
    // in this tick.
    size_t count = tickHandler_1s.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, because the handler may grow the list or empty its own slot while it runs.
        TickFunc handler = tickHandler_1s[i];
        if (!handler) continue;
        if (handler.expired()) {
            tickHandler_1s[i] = TickFunc();
            continue;
        }
        try {
            handler();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("one-second handler failed: ") + e.what());
        }
        // The handler destroyed this clock, so no member may be touched any more.
        if (!self) return;
    }
    dispatching_ = false;
    std::erase_if(tickHandler_1s, [](const TickFunc& f) { return !f; });
}

bool TickSubscription::start(TickFunc handler) {
    if (active_) return true;
    TimeUtil* clock = TimeUtil::Instance();
    if (!clock) return false;
    // Kept because stop needs an equal handler to find the subscription.
    handler_ = std::move(handler);
    clock->tick_1s_add(handler_);
    active_ = true;
    return true;
}

void TickSubscription::stop() {
    if (!active_) return;
    active_ = false;
    if (TimeUtil* clock = TimeUtil::Instance()) clock->tick_1s_remove(handler_);
}
