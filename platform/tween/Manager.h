#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "tween/TweenCore.h"

namespace tween::detail {

// Every top-level tween, advanced once per frame by the engine's AfterUpdate hook.
// Tweens started during an update take their first step in the next frame; ended
// tweens are dropped (and their callbacks released) once no update or kill is
// under way, so callbacks may start and end tweens, their own included.
class Manager {
public:
    static Manager& instance();

    void add(const std::shared_ptr<Core>& core);
    void update(float dt, float unscaledDt);
    // Drops every tween without callbacks (the engine's reset).
    void clear();

    // Kills (or completes) the active tweens that match, parts of sequences
    // included; tweens whose target died are dropped on the way. Returns how many matched.
    int kill(const std::function<bool(const Core&)>& match, bool complete, bool topLevelOnly);
    bool any(const std::function<bool(const Core&)>& match);
    int activeCount() const;

    Ease defaultEase = Ease::OutQuad;

    // Held while callbacks may run, so that nothing is released under them.
    class Busy {
    public:
        Busy() { ++instance().busy_; }
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    };

private:
    void hook();
    void compact();

    std::vector<std::shared_ptr<Core>> tweens_;
    int busy_ = 0;
    bool hooked_ = false;
};

}  // namespace tween::detail
