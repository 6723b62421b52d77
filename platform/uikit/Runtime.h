#pragma once

#include <vector>

namespace uikit {

class Object;
class Root;

namespace detail {

struct RuntimeState;
class Runtime;

// Something the toolkit advances every frame while it runs (transitions, movie
// clips, tweened values, scroll animations, long presses).
class Tickable {
public:
    Tickable() = default;
    Tickable(const Tickable&) = delete;
    Tickable& operator=(const Tickable&) = delete;
    virtual ~Tickable();
    virtual void tick(float dt) = 0;

    bool ticking() const { return ticking_; }
    void startTicking();
    void stopTicking();

private:
    friend class Runtime;
    bool ticking_ = false;
};

// The toolkit's place in the frame loop and its process-wide state: the frame
// hooks (installed on first use), the running tickables, the objects that take
// the per-frame hook, every live object, the disposed objects waiting to be
// freed, and the roots.
class Runtime {
public:
    // Installs the frame hooks once.
    static void ensure();

    static void addTickable(Tickable* t);
    static void removeTickable(Tickable* t);

    // Objects whose onUpdate runs each frame (see Object::setFrameUpdates).
    static void addFrameUpdate(Object* o);
    static void removeFrameUpdate(Object* o);

    static void link(Object* o);
    static void unlink(Object* o);
    static void adopt(Object* o);
    // A disposed object: freed at the end of the frame, never while an event runs.
    static void bury(Object* o);
    static void flush();
    // Drops every object, timer, package and setting (the engine's reset).
    static void reset();
    static bool tearingDown();
    // True while reset drops everything: no handler or hook runs then.
    static bool resetting();

    static void addRoot(Root* r);
    static void removeRoot(Root* r);
    static const std::vector<Root*>& roots();

    // Held while events run so nothing disposed is freed under them.
    struct DispatchGuard {
        DispatchGuard();
        ~DispatchGuard();
        DispatchGuard(const DispatchGuard&) = delete;
        DispatchGuard& operator=(const DispatchGuard&) = delete;
    };

private:
    static void frame();
};

}  // namespace detail
}  // namespace uikit
