#include "slots/engine/SlotTime.h"

#include <utility>

#include "engine/GameObject.h"
#include "script/Binding.h"

namespace {

// Weak, so an object destroyed with its scene reads as none and the next use makes a fresh one.
engine::Ref<SlotTime>& current() {
    static engine::Ref<SlotTime> ref;
    return ref;
}

}  // namespace

SlotTime* SlotTime::instance() {
    SlotTime* t = current().get();
    // One on its way out (its object was destroyed this frame) would drop what it is given.
    if (t && !t->destroyPending()) return t;
    engine::GameObject* go = engine::GameObject::New("SlotTime");
    t = go->AddComponent<SlotTime>();
    current() = t;
    return t;
}

void SlotTime::SlotDispose() {
    if (SlotTime* t = current().get()) t->Dispose();
}

SlotFunction& SlotTime::take() {
    std::unique_ptr<SlotFunction> f;
    if (infunlist.empty()) {
        f = std::make_unique<SlotFunction>();
    } else {
        f = std::move(infunlist.front());
        infunlist.erase(infunlist.begin());
    }
    funlist.push_back(std::move(f));
    return *funlist.back();
}

void SlotTime::DelayedCall(float delay, SlotCallback callback, bool canjump) {
    SlotFunction& f = take();
    f.times = delay;
    f.callback = std::move(callback);
    f.canjump = canjump;
    f.looptimes = 0;
}

void SlotTime::LoopCall(float delay, SlotCallback callback) {
    SlotFunction& f = take();
    f.times = delay;
    f.callback = std::move(callback);
    f.canjump = false;
    f.looptimes = delay;
}

void SlotTime::updata(float time) {
    // A callback may add entries (they land above the walk), cancel some, dispose the list or
    // destroy this object; the walk checks for the last two after every call.
    if (walking_) return;
    const engine::Ref<SlotTime> self(this);
    const std::uint64_t generation = generation_;
    walking_ = true;
    struct WalkEnd {
        const engine::Ref<SlotTime>& self;
        ~WalkEnd() {
            if (SlotTime* t = self.get()) t->walking_ = false;
        }
    } walkEnd{self};
    for (std::size_t i = funlist.size(); i-- > 0;) {
        if (i >= funlist.size()) continue;
        SlotFunction& f = *funlist[i];
        if (!f.callback) {
            std::unique_ptr<SlotFunction> spare = std::move(funlist[i]);
            funlist.erase(funlist.begin() + static_cast<std::ptrdiff_t>(i));
            infunlist.push_back(std::move(spare));
            continue;
        }
        f.times -= time;
        if (!(f.times < 0)) continue;
        if (f.looptimes <= 0) {
            const SlotCallback callback = std::exchange(f.callback, SlotCallback{});
            callback();
        } else {
            f.times = f.looptimes;
            // A copy: the entry keeps its callback (the call may cancel it by name) and may be
            // disposed while its call runs.
            const SlotCallback callback = f.callback;
            callback();
        }
        if (!self || generation_ != generation) return;
    }
}

SlotFunction* SlotTime::latestEqual(const SlotCallback& callback) {
    if (!callback) return nullptr;
    for (auto it = funlist.rbegin(); it != funlist.rend(); ++it)
        if ((*it)->callback && (*it)->callback == callback) return it->get();
    return nullptr;
}

int SlotTime::count(const SlotCallback& callback) const {
    int n = 0;
    for (const auto& f : funlist)
        if (f->callback && f->callback == callback) ++n;
    return n;
}

void SlotTime::removeCallBack(const SlotCallback& callback) {
    if (SlotFunction* f = latestEqual(callback)) f->callback = SlotCallback{};
}

SlotFunction* SlotTime::setCallTime(float time, const SlotCallback& callback) {
    SlotFunction* f = latestEqual(callback);
    if (f) f->times = time;
    return f;
}

void SlotTime::jumpLastCalll() {
    SlotFunction* least = nullptr;
    for (const auto& entry : funlist) {
        SlotFunction& f = *entry;
        if (!f.callback || !f.canjump || f.looptimes > 0) continue;
        if (!least || f.times <= least->times) least = &f;  // `<=`: of equals, the one added last
    }
    if (!least) return;
    const SlotCallback callback = std::exchange(least->callback, SlotCallback{});
    callback();
}

void SlotTime::Dispose() {
    ++generation_;
    funlist.clear();
    infunlist.clear();
}

void SlotTime::CSOnDestroy() {
    Dispose();
    if (current().get() == this) current().reset();
}

void SlotTime::scriptBind(script::Binder<SlotTime>& b) {
    b.name("SlotTime")
        .base<ScriptBehaviour>()
        .function("instance", &SlotTime::instance)
        .function("SlotDispose", &SlotTime::SlotDispose)
        .method("DelayedCall", &SlotTime::DelayedCall)
        .method("LoopCall", &SlotTime::LoopCall)
        .method("updata", &SlotTime::updata)
        .method("removeCallBack", &SlotTime::removeCallBack)
        // Whether a pending entry took the new time (the entry itself stays on the C++ side).
        .method("setCallTime", [](SlotTime& t, float time,
                                  SlotCallback callback) { return t.setCallTime(time, callback) != nullptr; })
        .method("jumpLastCalll", &SlotTime::jumpLastCalll)
        .method("Dispose", &SlotTime::Dispose);
}

SCRIPT_GLOBAL_CLASS(SlotTime);
