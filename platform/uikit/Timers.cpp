/*
 * Keeps one shared list of timers and calls those that are due on each update. Removing or
 * clearing during an update only marks entries, and the list shrinks once the outermost update has
 * ended, so indexes stay valid while callbacks add and remove timers.
 */
#include "uikit/Timers.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "uikit/Runtime.h"

namespace uikit {

namespace {

struct Timer {
    Timers::Callback callback;
    float interval;
    int repeat;
    std::any param;
    double elapsed;
    bool removed;
};

struct TimerList {
    std::vector<Timer> timers;
    // Depth of update() calls in progress; entries may be erased only at 0.
    int updating = 0;
};

TimerList& list() {
    static TimerList l;
    return l;
}

// The pointer holds only until the list next grows or shrinks.
Timer* find(const Timers::Callback& cb) {
    for (auto& t : list().timers)
        if (!t.removed && !t.callback.expired() && t.callback == cb) return &t;
    return nullptr;
}

}  // namespace

void Timers::add(float interval, int repeat, Callback callback, std::any param) {
    if (!callback) return;
    detail::Runtime::ensure();
    if (interval < 0) interval = 0;
    if (repeat < 0) repeat = 0;
    if (Timer* t = find(callback)) {
        t->interval = interval;
        t->repeat = repeat;
        t->param = std::move(param);
        t->elapsed = 0;
        return;
    }
    list().timers.push_back({std::move(callback), interval, repeat, std::move(param), 0, false});
}

void Timers::callLater(Callback callback, std::any param) {
    add(0, 1, std::move(callback), std::move(param));
}

void Timers::addUpdate(Callback callback, std::any param) {
    add(0, 0, std::move(callback), std::move(param));
}

bool Timers::exists(const Callback& callback) {
    return find(callback) != nullptr;
}

void Timers::remove(const Callback& callback) {
    TimerList& l = list();
    for (auto& t : l.timers)
        if (!t.removed && t.callback == callback) t.removed = true;
    if (l.updating == 0) std::erase_if(l.timers, [](const Timer& t) { return t.removed; });
}

int Timers::count() {
    auto& ts = list().timers;
    // A timer whose object is gone still counts until an update marks it.
    return static_cast<int>(std::count_if(ts.begin(), ts.end(), [](const Timer& t) { return !t.removed; }));
}

void Timers::update(float dt) {
    TimerList& l = list();
    ++l.updating;
    const size_t n = l.timers.size();  // timers added meanwhile start next frame
    for (size_t i = 0; i < n; ++i) {
        Timer& t = l.timers[i];
        if (t.removed) continue;
        if (t.callback.expired()) {  // its object is gone
            t.removed = true;
            continue;
        }
        t.elapsed += dt;
        // The small tolerance lets a sum of frame times that falls a hair short of the interval
        // count as due.
        if (t.elapsed + 1e-6 < t.interval) continue;
        // At most one call a frame: the remainder is kept, but never a whole interval.
        t.elapsed = std::clamp(t.elapsed - t.interval, 0.0, static_cast<double>(t.interval));
        // With interval 0.1, an elapsed 0.12 leaves 0.02 for the next round; 0.25 is clamped to a
        // full 0.1 and then dropped to 0, so a long frame causes no burst of calls.
        if (t.interval > 0 && t.elapsed + 1e-6 >= t.interval) t.elapsed = 0;
        // Marked before the call, so a callback that adds itself again on its last run gets a new
        // entry instead of being erased with this one.
        if (t.repeat > 0 && --t.repeat == 0) t.removed = true;
        Callback cb = t.callback;  // the vector may grow during the call
        std::any param = t.param;
        try {
            cb(param);
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("uikit: timer callback failed: ") + e.what());
        }
    }
    if (--l.updating == 0) std::erase_if(l.timers, [](const Timer& t) { return t.removed; });
}

void Timers::clear() {
    TimerList& l = list();
    if (l.updating > 0) {
        for (auto& t : l.timers)
            t.removed = true;
        return;
    }
    l.timers.clear();
}

}  // namespace uikit
