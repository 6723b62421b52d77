/*
 * Keeps the world's objects and behaviours and drives them frame by frame. Each step runs the
 * behaviour passes and layer hooks in a fixed order, then carries out what was put off while the
 * frame ran: destroys first, then a quit or else scene loads. The inFrame flag decides whether
 * Destroy, LoadScene and quit act at once or wait. Entries may create or destroy objects at nearly
 * any point, so lists are copied, indexed or nulled rather than erased during a pass, and Ref
 * handles are tested again after calls into behaviours.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/EntryCall.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"

namespace engine {

namespace {

// An empty fn marks a removed hook; the entry itself stays until runHooks sweeps it out.
struct Hook {
    Engine::HookId id;
    FramePhase phase;
    int order;
    std::function<void()> fn;
};

// A load counts framesLeft down to 0, then waits there until allowSceneActivation is true.
struct PendingAsync {
    std::string scene;
    std::shared_ptr<AsyncOperation> op;
    int framesLeft;
};

// What one run holds; reset() starts it again from these defaults.
struct Run {
    std::vector<Behaviour*> behaviours;  // creation order; null where destroyed
    std::vector<Ref<Object>> pendingDestroy;
    std::map<std::string, Engine::SceneBuilder> scenes;
    std::string activeScene;
    std::string pendingScene;
    std::vector<PendingAsync> asyncLoads;
    std::map<int, Engine::SceneListener> sceneListeners;
    // Time::deltaTime not yet used up by fixed steps, carried from frame to frame.
    double fixedAccumulator = 0;
    int targetFrameRate = Engine::kTargetFrameRate;
    bool inFrame = false;
    bool focused = true;
    bool paused = false;
    bool quitRequested = false;
    bool quitPending = false;
    // Last, so destroyed first by a reset: their destructors still find the lists above.
    std::vector<std::unique_ptr<GameObject>> objects;
};

struct World {
    // The layers' hooks outlive a run; ids keep counting so a stale id never removes a newer entry.
    std::vector<Hook> hooks;
    Engine::HookId nextHook = 1;
    int nextSceneListener = 1;
    Run run;  // last, as above
};

// Made on first use: layers register hooks from their own static initialisers. Never destroyed:
// objects still alive when the process ends stay so, instead of being destroyed after the lists and
// registries of other files that their destructors would search.
World& world() {
    static World& w = *new World;
    return w;
}

Run& run() {
    return world().run;
}

}  // namespace

bool Engine::inFrame() {
    return run().inFrame;
}

int Engine::targetFrameRate() {
    return run().targetFrameRate;
}

void Engine::setTargetFrameRate(int fps) {
    // Zero or less restores the default, so runRealtime never divides by zero.
    run().targetFrameRate = fps > 0 ? fps : kTargetFrameRate;
}

const std::string& Engine::activeSceneName() {
    return run().activeScene;
}

bool Engine::focused() {
    return run().focused;
}

bool Engine::paused() {
    return run().paused;
}

bool Engine::quitRequested() {
    return run().quitRequested;
}

void Engine::registerObject(std::unique_ptr<GameObject> go) {
    run().objects.push_back(std::move(go));
}

void Engine::registerBehaviour(Behaviour* b) {
    run().behaviours.push_back(b);
}

void Engine::unregisterBehaviour(Behaviour* b) {
    auto& all = run().behaviours;
    auto it = std::find(all.begin(), all.end(), b);
    // Nulled, not erased: erasing would shift the entries under a running forEachBehaviour and
    // make it skip one. step drops the nulls later.
    if (it != all.end()) *it = nullptr;
}

std::vector<GameObject*> Engine::allObjects() {
    std::vector<GameObject*> out;
    out.reserve(run().objects.size());
    for (auto& o : run().objects)
        if (!o->destroyPending()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Engine::rootObjects() {
    std::vector<GameObject*> out;
    for (auto& o : run().objects)
        if (!o->destroyPending() && !o->transform()->parent()) out.push_back(o.get());
    return out;
}

template <class F>
void Engine::forEachBehaviour(F&& f) {
    // Behaviours added meanwhile wait for the next pass; a reset from an entry empties the list.
    auto& all = run().behaviours;
    size_t n = all.size();
    // Walks by index because an entry may add behaviours, and the vector may then reallocate. The
    // list is also checked against its current size on every turn.
    for (size_t i = 0; i < n && i < all.size(); ++i) {
        Behaviour* b = all[i];
        if (b && !b->destroyPending()) f(b);
    }
}

Engine::HookId Engine::addFrameHook(FramePhase phase, std::function<void()> fn, int order) {
    World& w = world();
    HookId id = w.nextHook++;
    w.hooks.push_back({id, phase, order, std::move(fn)});
    // Stable, so hooks of equal order run in the order they were added: orders 0, 5, 0 run as
    // first, third, second.
    std::stable_sort(w.hooks.begin(), w.hooks.end(),
                     [](const Hook& a, const Hook& b) { return a.order < b.order; });
    return id;
}

void Engine::removeFrameHook(HookId id) {
    for (auto& h : world().hooks)
        if (h.id == id) h.fn = nullptr;
}

void Engine::runHooks(FramePhase phase) {
    auto& hooks = world().hooks;
    // Snapshot: a hook may add or remove hooks while it runs.
    std::vector<HookId> ids;
    for (auto& h : hooks)
        if (h.phase == phase && h.fn) ids.push_back(h.id);
    for (HookId id : ids) {
        // Looked up again by id, since an earlier hook may have added one and so re-sorted or
        // reallocated the vector.
        auto it = std::find_if(hooks.begin(), hooks.end(), [id](const Hook& h) { return h.id == id; });
        if (it == hooks.end() || !it->fn) continue;  // removed meanwhile
        // The copy keeps the callable alive if the hook removes itself while running.
        auto fn = it->fn;
        try {
            fn();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("frame hook failed: ") + e.what());
        }
    }
    std::erase_if(hooks, [](const Hook& h) { return !h.fn; });
}

void Engine::step(float dt) {
    Run& r = run();
    if (r.inFrame) return;  // no frame inside a frame
    if (dt < 0) dt = 0;
    r.inFrame = true;
    Time::beginFrame(dt);
    Input::beginFrame();

    forEachBehaviour([](Behaviour* b) {
        // started_ is set before the call, so Start is not repeated on later frames whatever
        // happens in it. The later passes test the flag, so a behaviour created during this pass
        // gets no Update until it has had its Start next frame.
        if (!b->started_ && b->awoken_ && b->isActiveAndEnabled()) {
            b->started_ = true;
            detail::guarded(*b, "Start", [&] { b->Start(); });
        }
    });

    const float fixedStep = Time::fixedDeltaTime();
    r.fixedAccumulator += Time::deltaTime();
    // With a fixed step of 0.02 and 0.05 accumulated, two steps run and about 0.01 is carried
    // over. At most eight run per frame, so slow FixedUpdate work cannot make each frame longer
    // than the last: with 1.0 accumulated, eight steps use 0.16 and the remaining 0.84 is dropped
    // below.
    for (int steps = 0; r.fixedAccumulator >= fixedStep && steps < 8; ++steps) {
        r.fixedAccumulator -= fixedStep;
        Time::setInFixed(true);
        forEachBehaviour([](Behaviour* b) {
            if (b->started_ && b->isActiveAndEnabled())
                detail::guarded(*b, "FixedUpdate", [&] { b->FixedUpdate(); });
        });
        Time::setInFixed(false);
    }
    if (r.fixedAccumulator > fixedStep) r.fixedAccumulator = 0;  // dropped after a long stall

    runHooks(FramePhase::BeforeUpdate);
    forEachBehaviour([](Behaviour* b) {
        if (b->started_ && b->isActiveAndEnabled()) detail::guarded(*b, "Update", [&] { b->Update(); });
    });
    // Named calls need only an active object, so they still run on a disabled behaviour; routines
    // need it enabled too. That is checked after runInvokes because a named call may have just
    // disabled it.
    forEachBehaviour([](Behaviour* b) {
        if (!b->gameObject() || !b->gameObject()->activeInHierarchy()) return;
        if (!b->invokes_.empty()) b->runInvokes();
        if (!b->routines_.empty() && b->isActiveAndEnabled()) b->runRoutines();
    });
    runHooks(FramePhase::AfterUpdate);

    for (auto& a : r.asyncLoads) {
        if (a.framesLeft > 0) {
            --a.framesLeft;
            // Starting from framesLeft 3, successive frames report 0.3, 0.6 and 0.9.
            a.op->progress = 0.9f * (1.0f - a.framesLeft / 3.0f);
        }
    }

    forEachBehaviour([](Behaviour* b) {
        if (b->started_ && b->isActiveAndEnabled())
            detail::guarded(*b, "LateUpdate", [&] { b->LateUpdate(); });
    });
    runHooks(FramePhase::AfterLateUpdate);
    forEachBehaviour([](Behaviour* b) {
        if (b->started_ && b->isActiveAndEnabled()) detail::guarded(*b, "OnGUI", [&] { b->OnGUI(); });
    });

    // Flushed while inFrame is still true, so a Destroy called from OnDestroy joins the queue and
    // is handled by the loop in flushDestroys.
    flushDestroys();
    Input::endFrame();
    // From here on, scene builders, listeners and quit handlers run outside the frame, so their
    // own Destroy and LoadScene calls act at once.
    r.inFrame = false;

    // A quit wins over scene loads waiting for the end of this frame.
    if (r.quitPending) {
        doQuit();
        return;
    }
    if (!r.pendingScene.empty()) {
        // The slot is emptied before loading, so the same request is not loaded again next frame.
        std::string name = std::exchange(r.pendingScene, {});
        doLoadScene(name);
    }
    // Finished loads are moved out first, because a builder or completion callback may call
    // LoadSceneAsync and grow asyncLoads.
    std::vector<PendingAsync> ready;
    for (auto it = r.asyncLoads.begin(); it != r.asyncLoads.end();) {
        if (it->framesLeft == 0 && it->op->allowSceneActivation) {
            ready.push_back(std::move(*it));
            it = r.asyncLoads.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& a : ready) {
        doLoadScene(a.scene);
        a.op->progress = 1;
        a.op->isDone = true;
        if (a.op->completed) a.op->completed(*a.op);
    }
    // Compacting waits until the frame's passes are over, as it shifts the indices they walk by.
    std::erase(r.behaviours, nullptr);
}

void Engine::runFrames(int n, float dt) {
    for (int i = 0; i < n; ++i)
        step(dt);
}

void Engine::advance(double seconds) {
    // Uses the constant rate, not the one set by setTargetFrameRate. Advancing 0.025 s takes one
    // frame of about 0.0167 and a last one of about 0.0083.
    const double frame = 1.0 / kTargetFrameRate;
    double target = Time::unscaledTime() + seconds;
    // The small tolerance prevents an extra, almost empty frame caused by rounding. The loop
    // relies on step moving the unscaled clock, so call this outside a frame.
    while (Time::unscaledTime() + 1e-9 < target) {
        double left = target - Time::unscaledTime();
        step(static_cast<float>(left < frame ? left : frame));
    }
}

void Engine::runRealtime(const std::function<bool()>& until) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!run().quitRequested && !(until && until())) {
        auto frameLen = std::chrono::duration<double>(1.0 / run().targetFrameRate);
        auto next = last + std::chrono::duration_cast<clock::duration>(frameLen);
        // The wait is measured from the previous wake-up. If a frame overran its slot this returns
        // at once, and the next step receives the real elapsed time.
        std::this_thread::sleep_until(next);
        auto now = clock::now();
        step(std::chrono::duration<float>(now - last).count());
        last = now;
    }
}

void Engine::Destroy(Object* o) {
    // A repeated Destroy does nothing, and neither does one on a child or component of an object
    // already marked below.
    if (!o || o->destroyPending_) return;
    if (!run().inFrame) {
        destroyNow(o);
        return;
    }
    o->destroyPending_ = true;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        // The object and its subtree read as gone to finds at once.
        std::vector<GameObject*> stack{go};
        // Marking components as well makes forEachBehaviour pass over them for the rest of the
        // frame. Only the object passed in is queued, since destroying it takes its subtree along.
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            g->destroyPending_ = true;
            for (auto& c : g->components_)
                c->destroyPending_ = true;
            for (Transform* t : g->transform()->children())
                stack.push_back(t->gameObject());
        }
    }
    run().pendingDestroy.emplace_back(o);
}

void Engine::DestroyImmediate(Object* o) {
    if (o) destroyNow(o);
}

void Engine::flushDestroys() {
    // OnDisable and OnDestroy may queue more objects, so batches are taken until none are left.
    while (!run().pendingDestroy.empty()) {
        auto batch = std::exchange(run().pendingDestroy, {});
        for (auto& r : batch)
            if (r) destroyNow(r.get());  // may have gone meanwhile (an immediate destroy, its parent)
    }
}

void Engine::destroyNow(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o))
        destroyGameObject(go);
    else if (auto* c = dynamic_cast<Component*>(o))
        destroyComponent(c);
}

void Engine::destroyComponent(Component* c) {
    // Lets the code notice when OnDisable or OnDestroy has itself destroyed this component.
    Ref<Component> ref(c);
    c->destroyPending_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        b->StopAllCoroutines();
        b->CancelInvoke();
        if (b->enabledCalled_) {
            // Cleared before the call, so a nested destroy from OnDisable does not run OnDisable
            // twice.
            b->enabledCalled_ = false;
            detail::guarded(*b, "OnDisable", [&] { b->OnDisable(); });
        }
        // A behaviour that never awoke gets no OnDestroy.
        if (ref && b->awoken_) detail::guarded(*b, "OnDestroy", [&] { b->OnDestroy(); });
    }
    if (!ref) return;  // destroyed from its own entry
    c->markDead();
    if (GameObject* go = c->gameObject()) go->removeComponent(c);
}

void Engine::destroyGameObject(GameObject* go) {
    Ref<GameObject> ref(go);
    go->destroyPending_ = true;
    // Works from a list of Refs because destroying one child changes the children list, and its
    // callbacks may destroy a sibling. Children go first, then this object's components, then the
    // object.
    std::vector<Ref<GameObject>> kids;
    for (Transform* t : go->transform()->children())
        kids.emplace_back(t->gameObject());
    for (auto& k : kids)
        if (k) destroyGameObject(k.get());
    if (!ref) return;
    std::vector<Ref<Component>> comps;
    for (auto& c : go->components_)
        comps.emplace_back(c.get());
    for (auto& c : comps)
        if (c) destroyComponent(c.get());
    if (!ref) return;
    go->transform()->detach();
    go->markDead();
    auto& objects = run().objects;
    auto it = std::find_if(objects.begin(), objects.end(), [go](auto& p) { return p.get() == go; });
    if (it != objects.end()) {
        // Ownership is taken out before the erase, so the destructor runs at the end of this
        // block, when the objects list is consistent again.
        auto owned = std::move(*it);
        objects.erase(it);
    }
}

void Engine::registerScene(const std::string& name, SceneBuilder builder) {
    run().scenes[name] = std::move(builder);
}

bool Engine::hasScene(const std::string& name) {
    return run().scenes.count(name) > 0;
}

bool Engine::LoadScene(const std::string& name) {
    if (!hasScene(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return false;
    }
    // There is one pending slot: of several loads asked for in a frame, the last one wins.
    if (run().inFrame)
        run().pendingScene = name;
    else
        doLoadScene(name);
    return true;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
    if (!hasScene(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    run().asyncLoads.push_back({name, op, 3});
    return op;
}

void Engine::doLoadScene(const std::string& name) {
    std::vector<Ref<GameObject>> doomed;
    // Only roots are asked whether they survive; everything below a root shares its fate.
    for (GameObject* root : rootObjects())
        if (!root->dontDestroyOnLoad()) doomed.emplace_back(root);
    for (auto& r : doomed)
        if (r) destroyGameObject(r.get());
    // Set before building, so the builder already reads the new name.
    run().activeScene = name;
    auto it = run().scenes.find(name);
    if (it != run().scenes.end() && it->second) {
        auto builder = it->second;  // the builder may register scenes
        try {
            builder();
        } catch (const std::exception& e) {
            // A failed build is only logged: objects made before the exception stay, and the
            // listeners are still told.
            Debug::LogError("building scene '" + name + "' failed: " + e.what());
        }
    }
    // Iterates over a copy so that listeners may add or remove listeners; one removed meanwhile is
    // still called this time.
    auto listeners = run().sceneListeners;
    for (auto& [id, fn] : listeners)
        fn(name);
}

int Engine::addSceneLoadedListener(SceneListener fn) {
    int id = world().nextSceneListener++;
    run().sceneListeners[id] = std::move(fn);
    return id;
}

void Engine::removeSceneLoadedListener(int id) {
    run().sceneListeners.erase(id);
}

void Engine::setFocus(bool focused) {
    // Stored before the events go out, so handlers that ask focused() get the new value. Events
    // are sent on every call, even if nothing changed.
    run().focused = focused;
    forEachBehaviour([&](Behaviour* b) {
        if (b->isActiveAndEnabled())
            detail::guarded(*b, "OnApplicationFocus", [&] { b->OnApplicationFocus(focused); });
    });
}

void Engine::setPause(bool paused) {
    // Records the state and tells the behaviours; step does not read this flag.
    run().paused = paused;
    forEachBehaviour([&](Behaviour* b) {
        if (b->isActiveAndEnabled())
            detail::guarded(*b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
    });
}

void Engine::quit() {
    if (run().quitRequested) return;
    // Set before any handler runs, so calling quit() from OnApplicationQuit has no effect. It
    // stays set until reset().
    run().quitRequested = true;
    if (run().inFrame) {
        run().quitPending = true;  // tearing down now would pull objects out from under the running pass
        return;
    }
    doQuit();
}

void Engine::doQuit() {
    run().quitPending = false;
    forEachBehaviour([](Behaviour* b) {
        // Disabled behaviours are told too, as long as their object is active.
        if (b->gameObject() && b->gameObject()->activeInHierarchy())
            detail::guarded(*b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); });
    });
    // Saved after the quit handlers, so preferences they write are included, but before the
    // OnDestroy calls below.
    PlayerPrefs::Save();
    std::vector<Ref<GameObject>> roots;
    // dontDestroyOnLoad is not consulted here: surviving roots go as well.
    for (GameObject* go : rootObjects())
        roots.emplace_back(go);
    for (auto& r : roots)
        if (r) destroyGameObject(r.get());
}

void Engine::reset() {
    Run& r = run();
    // Cleared first, so a Destroy made during the teardown acts at once instead of being queued.
    r.inFrame = false;
    std::vector<Ref<GameObject>> roots;
    // Reads the list directly rather than through rootObjects(), which would leave out objects
    // already waiting to be destroyed.
    for (auto& o : r.objects)
        if (!o->transform()->parent()) roots.emplace_back(o.get());
    for (auto& root : roots)
        if (root) destroyGameObject(root.get());
    // Drops what is left, such as objects created by callbacks during the teardown.
    r.objects.clear();
    r = Run{};
    Time::reset();
    Input::reset();
    // Runs once the lists, clock and input are back at their defaults, so the hooks see a fresh
    // run.
    runHooks(FramePhase::OnReset);
    // Last: the layers drop their state under the run's facts (a debug build still logs).
    Application::reset();
}

}  // namespace engine
