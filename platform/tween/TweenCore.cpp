#include "tween/TweenCore.h"

#include <algorithm>

namespace tween::detail {

namespace {

// Callbacks are copied before the call so that one may replace itself, or end
// its own tween, while it runs.
void fire(const Callback& fn) {
    if (!fn) return;
    Callback call = fn;
    call();
}

}  // namespace

double Core::fullDuration() const {
    if (isSequence) return duration;
    if (endless()) return std::numeric_limits<double>::infinity();
    return duration * loops;
}

bool Core::hasAncestor(const Core* c) const {
    for (auto p = parent.lock(); p; p = p->parent.lock())
        if (p.get() == c) return true;
    return false;
}

void Core::kill() {
    if (!active()) return;
    state = State::Killed;
    for (size_t i = 0; i < items.size(); ++i)
        if (auto part = items[i].part) part->kill();
}

void Core::release() {
    onUpdate = nullptr;
    onComplete = nullptr;
    onStep = nullptr;
    value.reset();
    for (auto& it : items) {
        if (it.part) it.part->release();
        it.call = nullptr;
    }
}

bool Core::begin() {
    if (target.dead()) {
        kill();
        return false;
    }
    state = State::Running;
    if (isSequence)
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.at < b.at; });
    else if (value && !isFrom)
        value->capture(relative);
    return active();
}

void Core::advance(double dt) {
    if (!active() || paused) return;
    auto keep = shared_from_this();
    if (!(dt > 0)) dt = 0;
    if (state == State::Pending) {
        double left = delay - delayElapsed;
        if (dt < left - kEpsilon) {
            delayElapsed += dt;
            return;
        }
        delayElapsed = delay;
        dt = std::max(0.0, dt - left);
        if (!begin()) return;
    }
    if (target.dead()) {
        kill();
        return;
    }
    if (isSequence)
        advanceSequence(dt);
    else
        advanceTweener(dt);
}

void Core::finish() {
    if (!active()) return;
    auto keep = shared_from_this();
    if (target.dead()) {
        kill();
        return;
    }
    if (state == State::Pending) {
        delayElapsed = delay;
        if (!begin()) return;
    }
    if (isSequence)
        advanceSequence(duration - position + 1);
    else
        end(endless());
}

void Core::advanceTweener(double dt) {
    position += dt;
    if (duration <= kEpsilon) {
        // Loops of no length: all at once when counted, one per frame when endless.
        if (!endless()) return end(false);
        ++loopsDone;
        if (value) {
            if (loopType == LoopType::Yoyo && loopsDone % 2 == 0)
                value->applyStart();
            else
                value->applyEnd();
        }
        if (!active()) return;
        fire(onUpdate);
        if (active()) fire(onStep);
        return;
    }
    if (!endless() && position >= fullDuration() - kEpsilon) return end(false);
    render();
    if (!active()) return;
    fire(onUpdate);
    auto reached = static_cast<int64_t>(std::floor((position + kEpsilon) / duration));
    while (active() && loopsDone < reached) {
        ++loopsDone;
        fire(onStep);
    }
}

void Core::render() {
    if (!value) return;
    auto loop = static_cast<int64_t>(std::floor((position + kEpsilon) / duration));
    double local = std::max(0.0, position - static_cast<double>(loop) * duration);
    auto t = static_cast<float>(std::min(1.0, local / duration));
    if (loopType == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
    value->apply(evaluate(ease, t, overshoot));
}

void Core::end(bool forcedEndless) {
    if (value) {
        // An even number of yoyo loops ends where it began; an endless tween
        // completed by hand ends as a forward loop does.
        bool backAtStart = !forcedEndless && loopType == LoopType::Yoyo && loops % 2 == 0;
        if (backAtStart)
            value->applyStart();
        else
            value->applyEnd();
        if (!active()) return;
    }
    if (!endless()) position = fullDuration();
    state = State::Done;
    fire(onUpdate);
    int64_t total = endless() ? loopsDone + 1 : loops;
    while (loopsDone < total) {
        ++loopsDone;
        fire(onStep);
    }
    Callback done = std::move(onComplete);
    onComplete = nullptr;
    if (done) done();
}

void Core::advanceSequence(double dt) {
    // Through every start and end of a part on the way, so that parts and calls
    // run in time order even in one long frame (or a kill(true)).
    const double target = std::min(position + dt, duration);
    do {
        double next = target;
        for (const auto& it : items) {
            double ends = it.part ? it.at + it.part->fullDuration() : it.at;
            for (double mark : {it.at, ends})
                if (mark > position + kEpsilon && mark < next - kEpsilon) next = mark;
        }
        position = next;
        if (!runParts()) return;
    } while (position < target - kEpsilon);
    if (position < duration - kEpsilon) return fire(onUpdate);
    state = State::Done;
    fire(onUpdate);
    Callback done = std::move(onComplete);
    onComplete = nullptr;
    if (done) done();
}

bool Core::runParts() {
    const bool atEnd = position >= duration - kEpsilon;
    // Parts are sorted by start and fixed once the sequence runs; a callback may
    // still end the sequence, so every step re-checks.
    for (size_t i = 0; i < items.size(); ++i) {
        if (!atEnd && items[i].at > position + kEpsilon) break;
        if (auto part = items[i].part) {
            if (part->active()) {
                double want = atEnd ? part->fullDuration() : position - items[i].at;
                double have = part->delayElapsed + part->position;
                part->advance(std::max(0.0, want - have));
                if (atEnd) part->finish();  // a paused part, or one a hair short
            }
        } else if (!items[i].fired) {
            items[i].fired = true;
            fire(items[i].call);
        }
        if (!active()) return false;
    }
    return true;
}

Sequence Access::wrapSequence(std::shared_ptr<Core> core) {
    return Sequence(std::move(core));
}

}  // namespace tween::detail
