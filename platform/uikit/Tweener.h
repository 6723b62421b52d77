#pragma once

#include <functional>

#include "uikit/Ease.h"
#include "uikit/Runtime.h"

namespace uikit {

// One value moving from a start to an end over a time on the engine clock
// (unscaled): the toolkit's own small interpolation, used by progress bars and
// open to any owner. Stopped when it is destroyed.
class Tweener : private detail::Tickable {
public:
    using UpdateFn = std::function<void(double)>;
    using CompleteFn = std::function<void()>;

    // Starts (replacing a running change); onUpdate gets each new value, the end value last.
    void start(double from, double to, float duration, EaseType ease, UpdateFn onUpdate,
               CompleteFn onComplete = {});
    // Stops; with complete the end value is applied and onComplete runs.
    void stop(bool complete = false);
    bool running() const { return ticking(); }
    double value() const { return value_; }
    double endValue() const { return to_; }

private:
    void tick(float dt) override;
    double from_ = 0, to_ = 0, value_ = 0;
    double elapsed_ = 0;
    float duration_ = 0;
    EaseType ease_ = EaseType::QuadOut;
    UpdateFn onUpdate_;
    CompleteFn onComplete_;
};

}  // namespace uikit
