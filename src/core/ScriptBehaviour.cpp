/*
 * Routes engine entries to the object's Lua functions, or to its CS* hooks where the script has
 * none. Awake creates the ScriptHost and loads the script, so until it has run callScript returns
 * false and the hooks serve the object. OnDestroy drops the host, and the same test in callScript
 * keeps later entries away from it.
 */
#include "core/ScriptBehaviour.h"

#include "core/MvcScriptValues.h"
#include "core/ScriptHost.h"
#include "engine/Time.h"
#include "script/EngineClasses.h"

// Defined here because unique_ptr needs the complete ScriptHost to destroy it, and the header only
// declares that class.
ScriptBehaviour::ScriptBehaviour() = default;
ScriptBehaviour::~ScriptBehaviour() = default;

// True means the script took the entry, even if its function failed, so the hook does not run as a
// fallback for an error.
bool ScriptBehaviour::callScript(const script::Ref ScriptHost::*fn) {
    if (!luaExist || !luaUse) return false;
    const script::Ref& f = (*luaUse).*fn;
    if (!f) return false;
    luaUse->call(f);  // a script error is logged by the call and goes no further
    return true;
}

void ScriptBehaviour::Awake() {
    luaUse = std::make_unique<ScriptHost>(luaPatch);
    // A failing script propagates out of the creation entry; the object then runs its hooks.
    luaExist = luaUse->luaRun(this);
    if (luaExist && luaUse->luaAwake) {
        luaUse->call(luaUse->luaAwake);
        return;
    }
    // Also reached when the script loaded but defines no Awake; its other functions still take
    // their entries.
    CSAwake();
}

void ScriptBehaviour::Start() {
    if (!callScript(&ScriptHost::luaStart)) CSStart();
}

void ScriptBehaviour::Update() {
    if (!callScript(&ScriptHost::luaUpdate)) CSUpdate();
}

void ScriptBehaviour::FixedUpdate() {
    if (!callScript(&ScriptHost::luaFixedUpdate)) CSFixedUpdate();
}

void ScriptBehaviour::LateUpdate() {
    if (!callScript(&ScriptHost::luaLateUpdate)) CSLateUpdate();
}

void ScriptBehaviour::OnGUI() {
    if (!callScript(&ScriptHost::luaOnGui)) CSOnGUI();
}

void ScriptBehaviour::Reset() {
    if (!callScript(&ScriptHost::luaRest)) CSReset();
    luaTick();
}

void ScriptBehaviour::OnDisable() {
    if (!callScript(&ScriptHost::luaOnDisable)) CSOnDisable();
}

void ScriptBehaviour::OnDestroy() {
    // The result is ignored: unlike the other hooks, CSOnDestroy runs even after the script's
    // function. The script goes first, while its environment still exists.
    callScript(&ScriptHost::luaOnDestory);
    if (luaUse) {
        if (luaUse->scriptEnv) luaUse->scriptEnv.release();
        luaUse.reset();
    }
    CSOnDestroy();
}

void ScriptBehaviour::luaTick() {
    float now = static_cast<float>(engine::Time::time());
    // The time is shared by all objects, so they do not each add a step. With GCInterval 1 and a
    // last step at 10.0, a call at 11.0 returns and one at 11.5 steps.
    if (now - lastCollectionTime <= static_cast<float>(GCInterval)) return;
    if (luaUse) ScriptHost::env().gcStep();
    lastCollectionTime = static_cast<float>(engine::Time::time());
}

SCRIPT_GLOBAL_CLASS(ScriptBehaviour);

void ScriptBehaviour::scriptBind(script::Binder<ScriptBehaviour>& b) {
    b.name("ScriptBehaviour")
        .base<engine::Behaviour>()
        .method("SendNotification", [](ScriptBehaviour& s, std::string name,
                                       std::any param) { s.SendNotification(name, std::move(param)); })
        .property("luaUse", [](ScriptBehaviour& s) { return s.luaUse.get(); })
        .field("luaExist", &ScriptBehaviour::luaExist)
        .field("GCInterval", &ScriptBehaviour::GCInterval)
        .field("luaPatch", &ScriptBehaviour::luaPatch)
        .field("lastGCTime", &ScriptBehaviour::lastGCTime)
        .property("name", [](ScriptBehaviour& s) { return s.name(); });
}
