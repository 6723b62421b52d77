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
    engine::Lifetime alive_;
};
