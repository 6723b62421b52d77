/*
 * Switches a component on and off and runs its routines and its named, timed calls. Both kinds of
 * work sit in slot lists, where stopping or cancelling only marks a slot; the run methods erase
 * marked slots after their loops, because callbacks can change the lists during a pass. A callback
 * can also destroy the behaviour, so the run methods hold a Ref to it and test that before
 * touching members again.
 */
#include "engine/Behaviour.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/EntryCall.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

Behaviour::~Behaviour() { Engine::unregisterBehaviour(this); }

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Off an active object only the flag changes, and no entry is called here.
    if (!gameObject() || !gameObject()->activeInHierarchy() || destroyPending()) return;
    if (on && !enabledCalled_) {
        // Set before the call, so an OnEnable that disables the behaviour again still gets its
        // OnDisable.
        enabledCalled_ = true;
        detail::guarded(*this, "OnEnable", [&] { OnEnable(); });
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        // Routines end before OnDisable runs. Named calls are not cancelled here.
        StopAllCoroutines();
        detail::guarded(*this, "OnDisable", [&] { OnDisable(); });
    }
}

// The first step runs inside this call. Ids count from 1, so 0 means the routine was not started;
// one that ends in its first step still returns an id but gets no slot.
int Behaviour::StartCoroutine(Routine routine) {
    if (!isActiveAndEnabled() || !routine.valid()) return 0;
    int id = nextRoutineId_++;
    Ref<Behaviour> self(this);
    bool goesOn = false;
    detail::guarded(*this, "routine", [&] { goesOn = routine.tick(); });
    // `id` is a local, so it can be returned even when the first step destroyed this behaviour.
    if (!self || !goesOn) return id;
    routines_.push_back({id, std::move(routine)});
    return id;
}

void Behaviour::StopCoroutine(int id) {
    for (auto& r : routines_)
        if (r.id == id) {
            // Marked and not erased, as runRoutines() may be looping over the list by index.
            // Assigning an empty routine lets go of the old one at once.
            r.stopped = true;
            r.routine = Routine();
        }
}

void Behaviour::StopAllCoroutines() {
    for (auto& r : routines_) {
        r.stopped = true;
        r.routine = Routine();
    }
}

int Behaviour::runningCoroutines() const {
    return static_cast<int>(std::count_if(routines_.begin(), routines_.end(),
                                          [](const RoutineSlot& r) { return !r.stopped; }));
}

void Behaviour::runRoutines() {
    Ref<Behaviour> self(this);
    // Index loop: a routine may start others (appended) or stop any of them.
    for (size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].stopped || routines_[i].routine.done()) continue;
        // Move out while it runs so a vector reallocation cannot move it underneath.
        Routine running = std::move(routines_[i].routine);
        bool goesOn = false;
        detail::guarded(*this, "routine", [&] { goesOn = running.tick(); });
        if (!self) return;
        // A routine that stopped itself during its step has a marked slot and must not be put
        // back.
        if (goesOn && !routines_[i].stopped) routines_[i].routine = std::move(running);
    }
    std::erase_if(routines_, [](const RoutineSlot& r) { return r.stopped || r.routine.done(); });
}

void Behaviour::Invoke(const std::string& name, std::function<void()> fn, float delay) {
    // A delay of 0 is due at the next pass. Names need not be unique: cancelling one marks all
    // slots that carry it.
    invokes_.push_back({name, std::move(fn), Time::time() + delay, 0});
}

void Behaviour::InvokeRepeating(const std::string& name, std::function<void()> fn, float start, float interval) {
    // An interval of 0 or less means "once" in a slot, so a tiny positive one keeps the call
    // repeating.
    invokes_.push_back({name, std::move(fn), Time::time() + start, interval > 0 ? interval : 0.0001f});
}

void Behaviour::CancelInvoke(const std::string& name) {
    for (auto& s : invokes_)
        if (s.name == name) s.cancelled = true;
}

void Behaviour::CancelInvoke() {
    for (auto& s : invokes_) s.cancelled = true;
}

bool Behaviour::IsInvoking(const std::string& name) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const InvokeSlot& s) { return !s.cancelled && s.name == name; });
}

void Behaviour::runInvokes() {
    Ref<Behaviour> self(this);
    size_t n = invokes_.size();  // calls scheduled while running wait for the next pass
    for (size_t i = 0; i < n; ++i) {
        // A bounded catch-up keeps a long frame from running a call without end.
        for (int guard = 0; guard < 1000; ++guard) {
            if (i >= invokes_.size() || invokes_[i].cancelled || Time::time() < invokes_[i].next) break;
            // Called through a copy, since the function may schedule more calls and so reallocate
            // the list that holds it.
            auto fn = invokes_[i].fn;
            // The slot is updated before the call, so a CancelInvoke() from inside it holds. The
            // next time counts from the due time, not from now: due at 1.0 with interval 0.5 and
            // the clock at 2.2, the call runs three times and is next due at 2.5.
            if (invokes_[i].interval <= 0)
                invokes_[i].cancelled = true;
            else
                invokes_[i].next += invokes_[i].interval;
            detail::guarded(*this, "invoke", [&] { fn(); });
            if (!self) return;
        }
    }
    std::erase_if(invokes_, [](const InvokeSlot& s) { return s.cancelled; });
}

}  // namespace engine
