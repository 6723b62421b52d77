/*
 * Implements the handle that callers use to configure, query and stop a tween. Setters and
 * controls go through live(), so on an empty or ended handle they do nothing, while most queries
 * still read the core after the end. Calls that may run user code hold a Manager::Busy, which
 * delays the release of the core's callbacks and value.
 */
#include "tween/Tween.h"

#include <cmath>

#include "tween/Manager.h"
#include "tween/TweenCore.h"
#include "tween/Tweens.h"

namespace tween {

using detail::Manager;
using detail::State;

detail::Core* Tween::live() const {
    return core_ && core_->active() ? core_.get() : nullptr;
}

bool Tween::isActive() const {
    return live() != nullptr;
}
bool Tween::isPlaying() const {
    return live() && !core_->paused;
}
// Already true inside the last onUpdate and onComplete, since the state changes before they run; a
// killed tween stays false.
bool Tween::isComplete() const {
    return core_ && core_->state == State::Done;
}
bool Tween::isPaused() const {
    return core_ && core_->paused;
}
float Tween::duration() const {
    return core_ ? static_cast<float>(core_->duration) : 0;
}
float Tween::delay() const {
    return core_ ? static_cast<float>(core_->delay) : 0;
}
Ease Tween::ease() const {
    return core_ ? core_->ease : Ease::Unset;
}
int Tween::loops() const {
    return core_ ? core_->loops : 0;
}

// Also works while the delay is running. With 1.5 s elapsed, cutting a 2 s delay to 1 s makes a
// 0.1 s frame start the tween at position 0.6.
Tween& Tween::setDelay(float seconds) {
    if (auto* c = live(); c && c->state == State::Pending && !c->inSequence)
        c->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    return *this;
}

Tween& Tween::setEase(Ease ease, float overshoot) {
    if (auto* c = live(); c && !c->isSequence) {
        c->ease = ease == Ease::Unset ? defaultEase() : ease;
        c->overshoot = std::isfinite(overshoot) ? overshoot : kDefaultOvershoot;
    }
    return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
    // A part's run time is already counted in its sequence's length, so its loops are frozen.
    if (auto* c = live(); c && !c->isSequence && !c->inSequence) {
        c->loops = loops < 0 ? kInfiniteLoops : (loops == 0 ? 1 : loops);
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::setRelative(bool relative) {
    // from() has already resolved the offset, so setRelative() has to be called before it.
    if (auto* c = live(); c && c->state == State::Pending && !c->isFrom) c->relative = relative;
    return *this;
}

Tween& Tween::from() {
    auto* c = live();
    if (!c || c->state != State::Pending || c->isFrom || !c->value) return *this;
    // The setter run by makeFrom() may end this tween; Busy keeps its value from being released
    // meanwhile.
    Manager::Busy busy;
    if (c->target.dead()) {
        c->kill();
        return *this;
    }
    c->isFrom = true;
    // With a current value of 10 and a given 3, this runs from 3 to 10, or from 13 to 10 when
    // relative.
    c->value->makeFrom(c->relative);
    return *this;
}

Tween& Tween::setIgnoreTimeScale(bool ignore) {
    if (auto* c = live()) c->ignoreTimeScale = ignore;
    return *this;
}

Tween& Tween::setId(std::string id) {
    if (auto* c = live()) c->id = std::move(id);
    return *this;
}

// Replaces the liveness watch as well: a target made from a bare key is not watched.
Tween& Tween::setTarget(Target target) {
    if (auto* c = live()) c->target = std::move(target);
    return *this;
}

Tween& Tween::onUpdate(Callback fn) {
    if (auto* c = live()) c->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::onComplete(Callback fn) {
    if (auto* c = live()) c->onComplete = std::move(fn);
    return *this;
}

// Holds the delay too. A paused part does not hold its sequence, which finishes it at the end.
void Tween::pause() {
    if (auto* c = live()) c->paused = true;
}

void Tween::play() {
    if (auto* c = live()) c->paused = false;
}

void Tween::kill(bool complete) {
    auto* c = live();
    if (!c) return;
    Manager::Busy busy;
    if (complete)
        c->finish();
    else
        c->kill();
}

}  // namespace tween
