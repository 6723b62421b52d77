#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {

// A component with the engine's life-cycle entries. Awake runs when the
// component is added (or when its object first becomes active), Start before
// its first Update, OnDestroy when it is destroyed.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Life-cycle entries, called by the engine.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void Reset() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Routines: resumed once per frame after Update while this behaviour is
    // active and enabled; stopped when it is destroyed or its object deactivated.
    int StartCoroutine(Routine routine);
    void StopCoroutine(int id);
    void StopAllCoroutines();
    int runningCoroutines() const;

    // Named calls on scaled time: once after `delay`, or first after `start`
    // and then every `interval` seconds until cancelled.
    void Invoke(const std::string& name, std::function<void()> fn, float delay);
    void InvokeRepeating(const std::string& name, std::function<void()> fn, float start, float interval);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

private:
    friend class Engine;
    friend class GameObject;
    struct RoutineSlot {
        int id;
        Routine routine;
        bool stopped = false;
    };
    struct InvokeSlot {
        std::string name;
        std::function<void()> fn;
        double next;
        float interval;  // <= 0: once
        bool cancelled = false;
    };
    void runRoutines();
    void runInvokes();

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    int nextRoutineId_ = 1;
    std::vector<RoutineSlot> routines_;
    std::vector<InvokeSlot> invokes_;
};

}  // namespace engine
