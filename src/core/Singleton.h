#pragma once

#include <mutex>

#include "core/ScriptBehaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

// A manager that exists once: found in the loaded scenes or made on first use
// on an object of its own that survives scene loads. Once a T is destroyed the
// type counts as quitting and Instance answers none for the rest of the run
// (Engine::reset starts a new run).
template <class T>
class Singleton : public ScriptBehaviour {
public:
    static T* Instance() {
        watchReset();
        if (applicationIsQuitting) return nullptr;
        std::lock_guard lock(_lock);
        if (!_instance) {
            auto found = engine::Engine::FindObjectsOfType<T>();
            if (!found.empty()) _instance = found.front();
            if (found.size() > 1) return _instance.get();
            if (!_instance) {
                auto* go = engine::GameObject::New();
                T* made = go->template AddComponent<T>();
                _instance = made;
                go->setName("(singleton)" + engine::typeName<T>());
                go->markDontDestroyOnLoad();
            }
        }
        return _instance.get();
    }

    static inline bool applicationIsQuitting = false;

    void OnDestroy() override {
        applicationIsQuitting = true;
        ScriptBehaviour::OnDestroy();
    }

private:
    static void watchReset() {
        static const bool hooked = [] {
            engine::Engine::addFrameHook(engine::FramePhase::OnReset, [] {
                _instance.reset();
                applicationIsQuitting = false;
            });
            return true;
        }();
        (void)hooked;
    }

    static inline engine::Ref<T> _instance;
    // Recursive: a T's creation entry may ask for Instance again.
    static inline std::recursive_mutex _lock;
};
