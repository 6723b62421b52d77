#pragma once

#include <memory>
#include <string>

#include "engine/Lifetime.h"
#include "script/Binding.h"
#include "script/Ref.h"
#include "script/State.h"

class ScriptBehaviour;

// Loads and holds the Lua script of one behaviour object: its private environment
// in the shared state (falling back to the globals) and the functions the script
// defines for the engine entries.
class ScriptHost {
public:
    explicit ScriptHost(std::string luaRequireFile);
    ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    // Binds the object and runs its script; false when there is no script file.
    // A script error propagates (as script::Result failure is turned into an exception).
    bool luaRun(ScriptBehaviour* behaviour, const void* res = nullptr);
    // Calls one of the script's functions for this host's object: while it runs, `self` in the
    // script's functions is that object. Failures are logged by the call.
    void call(const script::Ref& fn) const;
    bool luaExist() const;
    static bool luaFileExist(const std::string& name);
    // Hot-update folder + "/LuaScript/" + the name with "." as folders + ".lua".
    static std::string getFilePath(const std::string& name);
    static script::State& env();
    void Dispose();

    std::weak_ptr<const void> aliveToken() const { return alive_.token(); }
    static void scriptBind(script::Binder<ScriptHost>& b);

    static inline bool setReadluaFlag = false;

    std::string requireFile;
    script::Ref scriptEnv;
    ScriptBehaviour* bindlerBehaveior = nullptr;
    script::Ref luaStart, luaUpdate, luaOnDestory, luaAwake, luaFixedUpdate, luaLateUpdate, luaRest,
        luaOnDisable, luaOnGui;

private:
    // The environment the script file runs in, one per script name: reads fall back to the globals,
    // what the file defines stays in it (so two scripts' Update functions do not meet, and later
    // objects of the script find them through their own environment's fallback), and `self` is the
    // object whose entry is running.
    static script::Ref moduleEnvironment(const std::string& name, bool make);
    static void installLoader();

    script::Ref moduleEnv_;
    // The object served: bindlerBehaveior is open to scripts, so the host does not rely on it.
    engine::Ref<ScriptBehaviour> served_;
    engine::Lifetime alive_;
};
