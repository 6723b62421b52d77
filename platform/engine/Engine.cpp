#include "engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "engine/Debug.h"
#include "engine/EntryCall.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"

namespace engine {

void Engine::registerObject(std::unique_ptr<GameObject> go) { objects_.push_back(std::move(go)); }

void Engine::registerBehaviour(Behaviour* b) { behaviours_.push_back(b); }

void Engine::unregisterBehaviour(Behaviour* b) {
    auto it = std::find(behaviours_.begin(), behaviours_.end(), b);
    if (it != behaviours_.end()) *it = nullptr;
}

std::vector<GameObject*> Engine::allObjects() {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (!o->destroyPending()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Engine::rootObjects() {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyPending() && !o->transform()->parent()) out.push_back(o.get());
    return out;
}

template <class F>
void Engine::forEachBehaviour(F&& f) {
    size_t n = behaviours_.size();  // behaviours added meanwhile wait for the next pass
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && !b->destroyPending()) f(b);
    }
}

Engine::HookId Engine::addFrameHook(FramePhase phase, std::function<void()> fn, int order) {
    HookId id = nextHook_++;
    hooks_.push_back({id, phase, order, std::move(fn)});
    std::stable_sort(hooks_.begin(), hooks_.end(), [](const Hook& a, const Hook& b) { return a.order < b.order; });
    return id;
}

void Engine::removeFrameHook(HookId id) {
    for (auto& h : hooks_)
        if (h.id == id) h.fn = nullptr;
}

void Engine::runHooks(FramePhase phase) {
    // Snapshot: a hook may add or remove hooks while it runs.
    std::vector<HookId> ids;
    for (auto& h : hooks_)
        if (h.phase == phase && h.fn) ids.push_back(h.id);
    for (HookId id : ids) {
        auto it = std::find_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; });
        if (it == hooks_.end() || !it->fn) continue;  // removed meanwhile
        auto fn = it->fn;
        try {
            fn();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("frame hook failed: ") + e.what());
        }
    }
    std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
}

void Engine::step(float dt) {
    if (inFrame_) return;  // no frame inside a frame
    if (dt < 0) dt = 0;
    inFrame_ = true;
    Time::unscaledDeltaTime_ = dt;
    Time::deltaTime_ = dt * Time::timeScale_;
    Time::unscaledTime_ += dt;
    Time::time_ += Time::deltaTime_;
    ++Time::frameCount_;
    Input::beginFrame();

    forEachBehaviour([](Behaviour* b) {
        if (!b->started_ && b->awoken_ && b->isActiveAndEnabled()) {
            b->started_ = true;
            detail::guarded(*b, "Start", [&] { b->Start(); });
        }
    });

    fixedAccumulator_ += Time::deltaTime_;
    for (int steps = 0; fixedAccumulator_ >= Time::fixedDeltaTime_ && steps < 8; ++steps) {
        fixedAccumulator_ -= Time::fixedDeltaTime_;
        Time::inFixed_ = true;
        forEachBehaviour([](Behaviour* b) {
            if (b->started_ && b->isActiveAndEnabled())
                detail::guarded(*b, "FixedUpdate", [&] { b->FixedUpdate(); });
        });
        Time::inFixed_ = false;
    }
    if (fixedAccumulator_ > Time::fixedDeltaTime_) fixedAccumulator_ = 0;  // dropped after a long stall

    runHooks(FramePhase::BeforeUpdate);
    forEachBehaviour([](Behaviour* b) {
        if (b->started_ && b->isActiveAndEnabled()) detail::guarded(*b, "Update", [&] { b->Update(); });
    });
    forEachBehaviour([](Behaviour* b) {
        if (!b->gameObject() || !b->gameObject()->activeInHierarchy()) return;
        if (!b->invokes_.empty()) b->runInvokes();
        if (!b->routines_.empty() && b->isActiveAndEnabled()) b->runRoutines();
    });
    runHooks(FramePhase::AfterUpdate);

    for (auto& a : asyncLoads_) {
        if (a.framesLeft > 0) {
            --a.framesLeft;
            a.op->progress = 0.9f * (1.0f - a.framesLeft / 3.0f);
        }
    }

    forEachBehaviour([](Behaviour* b) {
        if (b->started_ && b->isActiveAndEnabled()) detail::guarded(*b, "LateUpdate", [&] { b->LateUpdate(); });
    });
    runHooks(FramePhase::AfterLateUpdate);
    forEachBehaviour([](Behaviour* b) {
        if (b->started_ && b->isActiveAndEnabled()) detail::guarded(*b, "OnGUI", [&] { b->OnGUI(); });
    });

    flushDestroys();
    Input::endFrame();
    inFrame_ = false;

    if (quitPending_) {
        doQuit();
        return;
    }
    if (!pendingScene_.empty()) {
        std::string name = std::exchange(pendingScene_, {});
        doLoadScene(name);
    }
    std::vector<PendingAsync> ready;
    for (auto it = asyncLoads_.begin(); it != asyncLoads_.end();) {
        if (it->framesLeft == 0 && it->op->allowSceneActivation) {
            ready.push_back(std::move(*it));
            it = asyncLoads_.erase(it);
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
    std::erase(behaviours_, nullptr);
}

void Engine::runFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) step(dt);
}

void Engine::advance(double seconds) {
    const double frame = 1.0 / kTargetFrameRate;
    double target = Time::unscaledTime_ + seconds;
    while (Time::unscaledTime_ + 1e-9 < target) {
        double left = target - Time::unscaledTime_;
        step(static_cast<float>(left < frame ? left : frame));
    }
}

void Engine::runRealtime(const std::function<bool()>& until) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!quitRequested_ && !(until && until())) {
        auto frameLen = std::chrono::duration<double>(1.0 / targetFrameRate_);
        auto next = last + std::chrono::duration_cast<clock::duration>(frameLen);
        std::this_thread::sleep_until(next);
        auto now = clock::now();
        step(std::chrono::duration<float>(now - last).count());
        last = now;
    }
}

void Engine::Destroy(Object* o) {
    if (!o || o->destroyPending_) return;
    if (!inFrame_) {
        destroyNow(o);
        return;
    }
    o->destroyPending_ = true;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        // The object and its subtree read as gone to finds at once.
        std::vector<GameObject*> stack{go};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            g->destroyPending_ = true;
            for (auto& c : g->components_) c->destroyPending_ = true;
            for (Transform* t : g->transform()->children()) stack.push_back(t->gameObject());
        }
    }
    pendingDestroy_.emplace_back(o);
}

void Engine::DestroyImmediate(Object* o) {
    if (o) destroyNow(o);
}

void Engine::flushDestroys() {
    while (!pendingDestroy_.empty()) {
        auto batch = std::exchange(pendingDestroy_, {});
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
    Ref<Component> ref(c);
    c->destroyPending_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        b->StopAllCoroutines();
        b->CancelInvoke();
        if (b->enabledCalled_) {
            b->enabledCalled_ = false;
            detail::guarded(*b, "OnDisable", [&] { b->OnDisable(); });
        }
        if (ref && b->awoken_) detail::guarded(*b, "OnDestroy", [&] { b->OnDestroy(); });
    }
    if (!ref) return;  // destroyed from its own entry
    c->markDead();
    if (GameObject* go = c->gameObject()) go->removeComponent(c);
}

void Engine::destroyGameObject(GameObject* go) {
    Ref<GameObject> ref(go);
    go->destroyPending_ = true;
    std::vector<Ref<GameObject>> kids;
    for (Transform* t : go->transform()->children()) kids.emplace_back(t->gameObject());
    for (auto& k : kids)
        if (k) destroyGameObject(k.get());
    if (!ref) return;
    std::vector<Ref<Component>> comps;
    for (auto& c : go->components_) comps.emplace_back(c.get());
    for (auto& c : comps)
        if (c) destroyComponent(c.get());
    if (!ref) return;
    go->transform()->detach();
    go->markDead();
    auto it = std::find_if(objects_.begin(), objects_.end(), [go](auto& p) { return p.get() == go; });
    if (it != objects_.end()) {
        auto owned = std::move(*it);
        objects_.erase(it);
    }
}

void Engine::registerScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

bool Engine::hasScene(const std::string& name) { return scenes_.count(name) > 0; }

bool Engine::LoadScene(const std::string& name) {
    if (!hasScene(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return false;
    }
    if (inFrame_)
        pendingScene_ = name;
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
    asyncLoads_.push_back({name, op, 3});
    return op;
}

void Engine::doLoadScene(const std::string& name) {
    std::vector<Ref<GameObject>> doomed;
    for (GameObject* root : rootObjects())
        if (!root->dontDestroyOnLoad()) doomed.emplace_back(root);
    for (auto& r : doomed)
        if (r) destroyGameObject(r.get());
    activeScene_ = name;
    auto it = scenes_.find(name);
    if (it != scenes_.end() && it->second) {
        auto builder = it->second;  // the builder may register scenes
        try {
            builder();
        } catch (const std::exception& e) {
            Debug::LogError("building scene '" + name + "' failed: " + e.what());
        }
    }
    auto listeners = sceneListeners_;
    for (auto& [id, fn] : listeners) fn(name);
}

int Engine::addSceneLoadedListener(SceneListener fn) {
    int id = nextSceneListener_++;
    sceneListeners_[id] = std::move(fn);
    return id;
}

void Engine::removeSceneLoadedListener(int id) { sceneListeners_.erase(id); }

void Engine::setFocus(bool focused) {
    focused_ = focused;
    forEachBehaviour([&](Behaviour* b) {
        if (b->isActiveAndEnabled())
            detail::guarded(*b, "OnApplicationFocus", [&] { b->OnApplicationFocus(focused); });
    });
}

void Engine::setPause(bool paused) {
    paused_ = paused;
    forEachBehaviour([&](Behaviour* b) {
        if (b->isActiveAndEnabled())
            detail::guarded(*b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
    });
}

void Engine::quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    if (inFrame_) {
        quitPending_ = true;  // tearing down now would pull objects out from under the running pass
        return;
    }
    doQuit();
}

void Engine::doQuit() {
    quitPending_ = false;
    forEachBehaviour([](Behaviour* b) {
        if (b->gameObject() && b->gameObject()->activeInHierarchy())
            detail::guarded(*b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); });
    });
    PlayerPrefs::Save();
    std::vector<Ref<GameObject>> roots;
    for (GameObject* go : rootObjects()) roots.emplace_back(go);
    for (auto& r : roots)
        if (r) destroyGameObject(r.get());
}

void Engine::reset() {
    inFrame_ = false;
    std::vector<Ref<GameObject>> roots;
    for (auto& o : objects_)
        if (!o->transform()->parent()) roots.emplace_back(o.get());
    for (auto& r : roots)
        if (r) destroyGameObject(r.get());
    objects_.clear();
    behaviours_.clear();
    pendingDestroy_.clear();
    scenes_.clear();
    activeScene_.clear();
    pendingScene_.clear();
    asyncLoads_.clear();
    sceneListeners_.clear();
    fixedAccumulator_ = 0;
    focused_ = true;
    paused_ = false;
    quitRequested_ = false;
    quitPending_ = false;
    targetFrameRate_ = kTargetFrameRate;
    Time::time_ = Time::unscaledTime_ = 0;
    Time::deltaTime_ = Time::unscaledDeltaTime_ = 0;
    Time::timeScale_ = 1;
    Time::frameCount_ = 0;
    Input::reset();
    runHooks(FramePhase::OnReset);
}

}  // namespace engine
