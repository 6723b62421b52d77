/*
 * Moves one number through engine ticks: start stores the range and registers for ticking, tick
 * reports eased values, and the exact end value is delivered before completion runs.
 */
#include "uikit/Tweener.h"

#include <algorithm>

namespace uikit {

void Tweener::start(double from, double to, float duration, EaseType ease, UpdateFn onUpdate,
                    CompleteFn onComplete) {
    stopTicking();
    from_ = from;
    to_ = to;
    value_ = from;
    elapsed_ = 0;
    duration_ = duration;
    ease_ = ease;
    onUpdate_ = std::move(onUpdate);
    onComplete_ = std::move(onComplete);
    if (duration <= 0) {
        value_ = to;
        if (onUpdate_) onUpdate_(to);
        CompleteFn cb = std::move(onComplete_);
        if (cb) cb();
        return;
    }
    startTicking();
}

void Tweener::stop(bool complete) {
    if (!ticking()) return;
    stopTicking();
    if (!complete) return;
    value_ = to_;
    if (onUpdate_) onUpdate_(to_);
    CompleteFn cb = std::move(onComplete_);
    if (cb) cb();
}

void Tweener::tick(float dt) {
    elapsed_ += dt;
    // The 1e-6 tolerance lets summed frame steps that land just short of the duration finish now,
    // not a frame later.
    const double f = elapsed_ + 1e-6 >= duration_ ? 1.0 : elapsed_ / duration_;
    value_ = from_ + (to_ - from_) * evaluateEase(ease_, static_cast<float>(f));
    if (f >= 1) {
        value_ = to_;
        stopTicking();
    }
    if (onUpdate_) onUpdate_(value_);
    if (f >= 1) {
        // Moved to a local first, so a callback that calls start can refill onComplete_ while it
        // is still running.
        CompleteFn cb = std::move(onComplete_);
        if (cb) cb();
    }
}

}  // namespace uikit
