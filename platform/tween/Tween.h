#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tween/Ease.h"
#include "tween/Target.h"

namespace tween {

namespace detail {
struct Core;
struct Access;
}  // namespace detail

using Callback = std::function<void()>;

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // odd loops run back from the end value to the start value
};

inline constexpr int kInfiniteLoops = -1;

// Handle of one tween, delayed call or sequence. Copies share the tween; a
// default handle is none. Settings chain and are ignored once the tween has ended
// (completed or killed); settings that shape the start (relative, from) are
// ignored once it has started, and those that place it (delay, loops) once it
// has been added to a sequence.
class Tween {
public:
    Tween() = default;

    explicit operator bool() const { return core_ != nullptr; }
    bool operator==(const Tween& o) const { return core_ == o.core_; }

    bool isActive() const;    // waiting for its delay or running: not completed, not killed
    bool isPlaying() const;   // active and not paused
    bool isComplete() const;  // reached its end (by time or by kill(true))
    bool isPaused() const;
    float duration() const;  // one loop (a sequence: its whole length), without the delay
    float delay() const;
    Ease ease() const;
    int loops() const;

    Tween& setDelay(float seconds);
    // Unset takes the layer's default ease as it is now.
    Tween& setEase(Ease ease, float overshoot = kDefaultOvershoot);
    // loops: the number of runs (kInfiniteLoops: forever); 0 counts as 1.
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is an offset from the value read at the start.
    Tween& setRelative(bool relative = true);
    // Runs from the given value to the current one: the target shows the given
    // value at once (relative: the current value plus the given one).
    Tween& from();
    // Advances with the unscaled frame time (ignores Time::timeScale()).
    Tween& setIgnoreTimeScale(bool ignore = true);
    Tween& setId(std::string id);
    Tween& setTarget(Target target);
    // Called after every step that wrote a value (the last one included).
    Tween& onUpdate(Callback fn);
    // Called once, after the final value has been written.
    Tween& onComplete(Callback fn);

    void pause();
    void play();
    // Stops the tween. With complete: first writes the final value and runs the
    // update and completion callbacks once (a delayed call runs its call); an
    // endless tween completes as at the end of a forward loop. A tween whose
    // target has died is only dropped.
    void kill(bool complete = false);
    void complete() { kill(true); }

protected:
    friend struct detail::Access;
    explicit Tween(std::shared_ptr<detail::Core> core) : core_(std::move(core)) {}
    detail::Core* live() const;  // the core while active, else none
    std::shared_ptr<detail::Core> core_;
};

}  // namespace tween
