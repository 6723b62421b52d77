#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"

class ScriptHost;
namespace script {
class Ref;
template <class T>
class Binder;
}  // namespace script

// The behaviour base of every manager and scene root: each engine entry goes to
// the matching function of the object's Lua script when the script exists and
// defines it, else to the object's own CS* hook.
class ScriptBehaviour : public engine::Behaviour {
public:
    ScriptBehaviour();
    ~ScriptBehaviour() override;

    std::unique_ptr<ScriptHost> luaUse;
    bool luaExist = false;
    int GCInterval = 1;
    std::string luaPatch;
    std::vector<engine::Ref<engine::Object>> luaRes;
    int lastGCTime = 0;

    // Engine time (seconds) of the last collection step of the shared Lua state.
    static inline float lastCollectionTime = 0;

    // Engine entries.
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnGUI() override;
    void Reset() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The object's own hooks, run when the script does not take the entry.
    virtual void CSAwake() {}
    virtual void CSStart() {}
    virtual void CSUpdate() {}
    virtual void CSFixedUpdate() {}
    virtual void CSLateUpdate() {}
    virtual void CSOnGUI() {}
    virtual void CSReset() {}
    virtual void CSOnDisable() {}
    virtual void CSOnDestroy() {}
    virtual void luaTick();

    // Sends through the registry's facade; an empty param sends no body.
    void SendNotification(const std::string& notification, std::any param = {});

    static void scriptBind(script::Binder<ScriptBehaviour>& b);

private:
    // Calls the script function when the script took this entry; false when the hook should run.
    bool callScript(const script::Ref ScriptHost::*fn);
};
