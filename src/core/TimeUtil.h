#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/Callback.h"
#include "engine/Object.h"

// A one-second subscriber: a member function of an object, a free function, or a function its owner
// names with a key (lambdas, script functions). A subscriber whose object or owner is gone is dropped.
using TickFunc = engine::Callback<void()>;

// The client's clock: a local millisecond clock advanced by a repeating
// one-second tick, the server's time kept as an offset from it, and the
// one-second subscribers (heartbeat, countdowns, refreshes).
class TimeUtil : public Singleton<TimeUtil> {
public:
    ENGINE_TYPE_NAME("TimeUtil")

    // The local clock, ms since 1970-01-01 00:00 UTC: set from the device, advanced by each tick.
    int64_t serverTime = 0;
    // Engine time (seconds) of the previous tick.
    double lastTime = 0;
    // The one-second subscribers, in subscription order.
    std::vector<TickFunc> tickHandler_1s;
    std::string intervalId = "onTick";
    // Server time minus the local clock at the last server message.
    int64_t timeDifference = 0;

    // The server's time now: the local clock plus the last measured offset.
    int64_t ServerTime() const;
    // Takes a server message's send time (ms).
    void setServerTime(int64_t value);

    void resetTime();
    // Ticks at once, then every second (a second call restarts the tick).
    void StartTick();
    void stopTick();
    // The same handler may subscribe more than once; it then runs once per subscription.
    void tick_1s_add(TickFunc tickHandler);
    // Removes the last subscription of that handler, if any.
    void tick_1s_remove(const TickFunc& tickHandler);

    // Replaces the script creation entry: no script runs for the clock.
    void Awake() override;

private:
    void onTick();
    bool dispatching_ = false;
};

// One subscription of a handler to the clock's one-second tick: started once, stopped once, and
// stopped on destruction too (when the clock still exists).
class TickSubscription {
public:
    TickSubscription() = default;
    ~TickSubscription() { stop(); }
    TickSubscription(const TickSubscription&) = delete;
    TickSubscription& operator=(const TickSubscription&) = delete;

    // Subscribes the handler, unless a subscription runs already; false without a clock.
    bool start(TickFunc handler);
    void stop();
    bool active() const { return active_; }

private:
    TickFunc handler_;
    bool active_ = false;
};
