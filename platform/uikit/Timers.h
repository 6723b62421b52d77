#pragma once

#include <any>

#include "uikit/Delegate.h"

namespace uikit::detail {
class Runtime;
}

namespace uikit {

// The toolkit's timers, driven by the engine's frames (unscaled time). A timer
// calls its callback every `interval` seconds, at most once a frame, `repeat`
// times (0: until removed). Callbacks are told apart exactly (same object and
// member function, same function, or the same delegate value): adding one that
// is there already updates its interval, count and parameter and restarts it.
class Timers {
public:
    using Callback = Delegate<void(const std::any&)>;

    static void add(float interval, int repeat, Callback callback, std::any param = {});
    // Once, on the next frame.
    static void callLater(Callback callback, std::any param = {});
    // Every frame.
    static void addUpdate(Callback callback, std::any param = {});
    static bool exists(const Callback& callback);
    static void remove(const Callback& callback);
    static int count();

private:
    friend class detail::Runtime;
    static void update(float dt);
    static void clear();
};

}  // namespace uikit
