#pragma once

#include <cstdint>
#include <functional>

#include "core/TimeUtil.h"

// The one-second countdown of the bankruptcy relief's cool-down, shared by the shop and the top
// bars: on creation and every second it reports the whole seconds left (0 once the next payout can
// be collected, and 0 without a relief record).
class ShopFreeCoinsListener {
public:
    using Handler = std::function<void(std::int64_t seconds)>;

    explicit ShopFreeCoinsListener(Handler callback);
    ~ShopFreeCoinsListener();
    ShopFreeCoinsListener(const ShopFreeCoinsListener&) = delete;
    ShopFreeCoinsListener& operator=(const ShopFreeCoinsListener&) = delete;

    // Of the last tick, ms of the server clock.
    std::int64_t endTime = 0;
    std::int64_t nowTime = 0;
    Handler OnFreeCoinsTimeHandler;

    void TimeHandler();
    // Stops the countdown; called again (or by the destructor) it does nothing.
    void Dispose();

private:
    TickSubscription tick_;
};
