/*
 * Drives the toolkit once per engine frame and decides when disposed objects are freed. The shared
 * state sits in one RuntimeState, reached through st(). After the engine's update, frame()
 * advances the timers, then the tickables, then the objects that asked for onUpdate; after late
 * update, flush() deletes what bury() has collected. Deletion waits while a DispatchGuard is held,
 * and frame() holds one for its whole pass. Removing an entry during a pass only clears its slot,
 * so the indices being walked stay valid.
 */
#include "uikit/Runtime.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "uikit/Config.h"
#include "uikit/Object.h"
#include "uikit/ObjectFactory.h"
#include "uikit/Package.h"
#include "uikit/Root.h"
#include "uikit/Timers.h"

namespace uikit::detail {

struct RuntimeState {
    std::vector<Tickable*> tickables;
    std::vector<Object*> updaters;  // opted in to onUpdate; null slots are dropped after the pass
    bool updating = false;
    Object* liveHead = nullptr;
    std::vector<Object*> graveyard;
    std::vector<Root*> roots;
    int dispatchDepth = 0;
    bool hooks = false;
    bool teardown = false;
    bool resetting = false;

    ~RuntimeState() {
        // Set before anything else: from here on unlink() and the remove calls return early, so
        // the live list stays whole while it is walked and deleted objects leave the other lists
        // alone.
        teardown = true;
        // Free what the toolkit owns; destructors do no work while tearing down.
        std::vector<Object*> owned;
        for (Object* o = liveHead; o; o = nextOf(o))
            if (isOwned(o)) owned.push_back(o);
        for (Object* o : owned)
            delete o;
    }
    static Object* nextOf(Object* o) { return o->nextLive_; }
    static bool isOwned(Object* o) { return o->owned_; }
};

namespace {

RuntimeState& st() {
    static RuntimeState s;
    return s;
}

}  // namespace

// A tickable destroyed while running has its slot cleared, so frame() skips it instead of calling
// a dead object.
Tickable::~Tickable() {
    stopTicking();
}

void Tickable::startTicking() {
    // The flag keeps a tickable to one slot; a second slot would advance it twice per frame.
    if (ticking_) return;
    ticking_ = true;
    Runtime::addTickable(this);
}

void Tickable::stopTicking() {
    if (!ticking_) return;
    ticking_ = false;
    Runtime::removeTickable(this);
}

void Runtime::ensure() {
    RuntimeState& s = st();
    if (s.hooks) return;
    s.hooks = true;
    engine::Engine::addFrameHook(
        engine::FramePhase::AfterUpdate, [] { frame(); }, 100);
    engine::Engine::addFrameHook(
        engine::FramePhase::AfterLateUpdate, [] { flush(); }, 100);
    engine::Engine::addFrameHook(
        engine::FramePhase::OnReset, [] { reset(); }, 100);
}

void Runtime::addTickable(Tickable* t) {
    ensure();
    st().tickables.push_back(t);
}

void Runtime::removeTickable(Tickable* t) {
    RuntimeState& s = st();
    if (s.teardown) return;
    for (auto& p : s.tickables)
        if (p == t) p = nullptr;
}

void Runtime::addFrameUpdate(Object* o) {
    ensure();
    st().updaters.push_back(o);
}

void Runtime::removeFrameUpdate(Object* o) {
    RuntimeState& s = st();
    if (s.teardown) return;
    // From the back: children asked in order and a dispose drops them newest first.
    auto it = std::find(s.updaters.rbegin(), s.updaters.rend(), o);
    if (it == s.updaters.rend()) return;
    // Mid-pass the slot is only cleared, so the pass's indices stay valid.
    if (s.updating)
        *it = nullptr;
    else
        s.updaters.erase(std::next(it).base());
}

// New objects go in at the head, so the list runs from newest to oldest.
void Runtime::link(Object* o) {
    RuntimeState& s = st();
    o->nextLive_ = s.liveHead;
    if (s.liveHead) s.liveHead->prevLive_ = o;
    s.liveHead = o;
}

void Runtime::unlink(Object* o) {
    RuntimeState& s = st();
    if (s.teardown) return;
    if (o->prevLive_)
        o->prevLive_->nextLive_ = o->nextLive_;
    else if (s.liveHead == o)
        s.liveHead = o->nextLive_;
    if (o->nextLive_) o->nextLive_->prevLive_ = o->prevLive_;
    o->prevLive_ = o->nextLive_ = nullptr;
    if (o->frameUpdates_) removeFrameUpdate(o);
    std::erase(s.graveyard, o);
}

void Runtime::adopt(Object* o) {
    ensure();
    o->owned_ = true;
}

void Runtime::bury(Object* o) {
    // Objects that were not adopted are not queued: the runtime deletes only what it owns.
    if (o->owned_) st().graveyard.push_back(o);
}

void Runtime::flush() {
    RuntimeState& s = st();
    if (s.dispatchDepth > 0) return;
    // A destructor may bury more objects, so batches are taken until none is left. Moving the
    // batch out lets bury() push while it is walked.
    while (!s.graveyard.empty()) {
        auto dead = std::move(s.graveyard);
        s.graveyard.clear();
        for (Object* o : dead) {
            o->owned_ = false;  // unlink() below must not find it in the graveyard again
            delete o;
        }
    }
}

bool Runtime::tearingDown() {
    return st().teardown;
}

bool Runtime::resetting() {
    return st().resetting;
}

void Runtime::addRoot(Root* r) {
    st().roots.push_back(r);
}

void Runtime::removeRoot(Root* r) {
    RuntimeState& s = st();
    if (!s.teardown) std::erase(s.roots, r);
}

const std::vector<Root*>& Runtime::roots() {
    return st().roots;
}

Runtime::DispatchGuard::DispatchGuard() {
    ++st().dispatchDepth;
}
Runtime::DispatchGuard::~DispatchGuard() {
    --st().dispatchDepth;
}

void Runtime::frame() {
    RuntimeState& s = st();
    const float dt = engine::Time::unscaledDeltaTime();
    DispatchGuard guard;
    Timers::update(dt);

    // Read after the timers have run: a tickable started by a timer ticks this frame, one started
    // by another's tick waits for the next. With 3 running and a fourth started by the second, the
    // loop still ends at index 2.
    const size_t n = s.tickables.size();
    for (size_t i = 0; i < n; ++i)
        if (Tickable* t = s.tickables[i]) t->tick(dt);
    std::erase(s.tickables, nullptr);

    // Only the objects that asked; those added during the pass wait for the next frame.
    s.updating = true;
    const size_t m = s.updaters.size();
    for (size_t i = 0; i < m && i < s.updaters.size(); ++i)  // a reset mid-pass empties it
        if (Object* o = s.updaters[i]; o && !o->disposed_ && o->onStage_) o->onUpdate();
    s.updating = false;
    std::erase(s.updaters, nullptr);
}

void Runtime::reset() {
    RuntimeState& s = st();
    s.resetting = true;
    // Gathered before the first dispose, which could change the live list under the walk.
    std::vector<Ref<Object>> tops;
    for (Object* o = s.liveHead; o; o = o->nextLive_)
        if (!o->disposed_ && !o->parent_) tops.emplace_back(o);
    {
        DispatchGuard guard;
        for (auto& r : tops)
            if (r) r->dispose();
    }
    Root::dropMain();
    Timers::clear();
    // A flag left true would make a later startTicking() return without adding the tickable.
    for (Tickable* t : s.tickables)
        if (t) t->ticking_ = false;
    s.tickables.clear();
    for (Object* o : s.updaters)
        if (o) o->frameUpdates_ = false;
    s.updaters.clear();
    Package::removeAllPackages();
    ObjectFactory::clear();
    Config::reset();
    s.resetting = false;
    // Inside a dispatch this does nothing, and the objects wait for the hook after late update.
    flush();
}

}  // namespace uikit::detail
