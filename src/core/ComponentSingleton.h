/*
 * Keeps one T per run, whether it wakes by itself or is first asked for through Instance(). Both
 * ways share m_Instance and _isInitialized, so whichever comes first claims the slot and runs
 * Init, and the other finds the work done. A hook on the engine's reset clears this state for the
 * next run.
 */
#pragma once

#include "engine/Behaviour.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

// A plain engine component that must exist once and be initialised once per run.
template <class T>
class ComponentSingleton : public engine::Behaviour {
public:
    static T* Instance() {
        watchReset();
        if (!m_Instance) {
            m_Instance = engine::Engine::FindObjectOfType<T>();
            if (!m_Instance) {
                engine::Debug::LogWarning("No instance of " + engine::typeName<T>() + ", a temporary one is created.");
                // Set before the component is added, so T can already read it while it is being
                // created.
                isTemporaryInstance = true;
                auto* go = engine::GameObject::New("Temp Instance of " + engine::typeName<T>());
                T* made = go->template AddComponent<T>();
                // Awake may have claimed the slot during AddComponent; its choice is kept.
                if (!m_Instance) m_Instance = made;
                if (!m_Instance) engine::Debug::LogError("Problem during the creation of " + engine::typeName<T>());
            }
            if (!_isInitialized && m_Instance) {
                // Raised before the call, so an Awake that runs during or after Init does not
                // start it again.
                _isInitialized = true;
                m_Instance->Init();
            }
        }
        return m_Instance.get();
    }

    static bool getIsTemporaryInstance() { return isTemporaryInstance; }
    static void setIsTemporaryInstance(bool v) { isTemporaryInstance = v; }

    virtual void Init() {}

    void Awake() override {
        watchReset();
        if (!m_Instance) {
            m_Instance = static_cast<T*>(this);
        } else if (m_Instance.get() != this) {
            engine::Debug::LogError("Another instance of " + fullTypeName() + " is already exist! Destroying self...");
            engine::Engine::DestroyImmediate(this);
            // This object has just been destroyed, so nothing of it may be touched from here on.
            return;
        }
        if (!_isInitialized) {
            gameObject()->markDontDestroyOnLoad();
            _isInitialized = true;
            m_Instance->Init();
        }
    }

    // _isInitialized stays set until the reset hook, so a later Instance() in the same run does
    // not repeat Init.
    void OnApplicationQuit() override { m_Instance.reset(); }

private:
    // The static is one per T, so each singleton type adds a single hook. Instance and Awake call
    // this first, before they set any state that a reset would have to clear.
    static void watchReset() {
        static const bool hooked = [] {
            engine::Engine::addFrameHook(engine::FramePhase::OnReset, [] {
                m_Instance.reset();
                isTemporaryInstance = false;
                _isInitialized = false;
            });
            return true;
        }();
        (void)hooked;
    }

    static inline engine::Ref<T> m_Instance;
    static inline bool isTemporaryInstance = false;
    static inline bool _isInitialized = false;
};
