/*
 * Resumes a coroutine once its pending wait is over, and builds waits as predicates on the engine
 * clock.
 */
#include "engine/Routine.h"

#include "engine/Time.h"

namespace engine {

bool Routine::tick() {
    if (done()) return false;
    auto& p = h_.promise();
    if (p.ready && !p.ready()) return true;
    // Cleared before resuming, because the resumed code may store its next wait here.
    p.ready = nullptr;
    h_.resume();
    if (p.error) {
        // Moved out first: destroy() frees the promise that holds the error.
        auto e = std::exchange(p.error, nullptr);
        destroy();
        std::rethrow_exception(e);
    }
    return !h_.done();
}

WaitUntil nextFrame() {
    int64_t frame = Time::frameCount();
    return WaitUntil{[frame] { return Time::frameCount() > frame; }};
}

WaitUntil waitSeconds(double seconds) {
    // The deadline counts from this call, not from the co_await.
    double until = Time::time() + seconds;
    return WaitUntil{[until] { return Time::time() >= until; }};
}

WaitUntil waitSecondsRealtime(double seconds) {
    double until = Time::unscaledTime() + seconds;
    return WaitUntil{[until] { return Time::unscaledTime() >= until; }};
}

}  // namespace engine
