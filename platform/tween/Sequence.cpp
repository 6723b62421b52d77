/*
 * Builds a sequence's timeline by turning each call into an item with a fixed start time and
 * growing the total length to cover it. Tween parts go through add(), which takes them over from
 * the manager; callbacks and intervals edit the timeline directly. The running end and the last
 * insert time decide where the next append or join lands.
 */
#include "tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/Debug.h"
#include "tween/TweenCore.h"

namespace tween {

using detail::Access;
using detail::State;

namespace {

double at0(float at) {
    return std::isfinite(at) && at > 0 ? at : 0.0;
}

// A sequence takes parts only before it starts, and only fresh tweens. Once it is
// itself a part, its length is fixed in the outer sequence, so it takes no more.
detail::Core* open(detail::Core* seq) {
    if (!seq) return nullptr;  // none, or ended
    if (seq->inSequence) {
        engine::Debug::LogWarning("tween sequence: parts must be added before it joins another sequence");
        return nullptr;
    }
    if (seq->state == State::Pending && seq->delayElapsed == 0) return seq;
    engine::Debug::LogWarning("tween sequence: parts can only be added before it starts");
    return nullptr;
}

}  // namespace

void Sequence::add(double at, const Tween& part) {
    auto* seq = open(live());
    if (!seq) return;
    const auto& p = Access::core(part);
    bool fresh =
        p && p->state == State::Pending && p->delayElapsed == 0 && p->position == 0 && !p->inSequence;
    if (!fresh || p.get() == seq || seq->hasAncestor(p.get())) {
        engine::Debug::LogWarning("tween sequence: a part must be a fresh tween of no other sequence");
        return;
    }
    // Stored before the delay is added, so join() lines up with the undelayed place. Appending a 1
    // s part with a 0.5 s delay at time 1 stores 1, starts the part at 1.5 and ends the sequence
    // at 2.5.
    seq->lastInsert = at;
    at += p->delay;  // the part's delay becomes its place
    p->delay = 0;
    // Must come before fullDuration() below, which is infinite for an endless part.
    if (p->endless()) p->loops = 1;
    p->inSequence = true;
    // Weak, because the sequence already owns the part through its items.
    p->parent = seq->weak_from_this();
    seq->items.push_back({at, p, nullptr, false});
    seq->duration = std::max(seq->duration, at + p->fullDuration());
}

Sequence& Sequence::append(const Tween& part) {
    if (auto* seq = live()) add(seq->duration, part);
    return *this;
}

Sequence& Sequence::join(const Tween& part) {
    if (auto* seq = live()) add(seq->lastInsert, part);
    return *this;
}

Sequence& Sequence::insert(float at, const Tween& part) {
    add(at0(at), part);
    return *this;
}

// Leaves the length alone, so a part appended next starts at the same time; the stable sort keeps
// the call ahead of it.
Sequence& Sequence::appendCallback(Callback fn) {
    if (auto* seq = open(live())) seq->items.push_back({seq->duration, nullptr, std::move(fn), false});
    return *this;
}

Sequence& Sequence::insertCallback(float at, Callback fn) {
    if (auto* seq = open(live())) {
        double t = at0(at);
        seq->items.push_back({t, nullptr, std::move(fn), false});
        // Without this a call placed beyond the end would not extend the sequence to its own time.
        seq->duration = std::max(seq->duration, t);
    }
    return *this;
}

// Adds no item and keeps lastInsert, so a following join() still aligns with the last part.
Sequence& Sequence::appendInterval(float seconds) {
    if (auto* seq = open(live())) seq->duration += at0(seconds);
    return *this;
}

}  // namespace tween
