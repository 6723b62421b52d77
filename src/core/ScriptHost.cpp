#include "core/ScriptHost.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "core/PathUtil.h"
#include "core/ScriptBehaviour.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "script/Hotfix.h"
#include "script/Log.h"

namespace {

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

}  // namespace

namespace {

// Script names whose file ran as a behaviour script, with their environments.
std::map<std::string, script::Ref>& moduleEnvironments() {
    static auto* envs = new std::map<std::string, script::Ref>();
    return *envs;
}

// How many entry calls are running: a nested one gives `self` back to the outer object when it ends.
int callDepth = 0;

lua_State* luaState() {
    return script::State::shared().lua();
}

// Points the environment's self at `object` and answers what it was (rawset: the environment writes
// other names through to the globals).
script::Ref swapSelf(const script::Ref& env, const script::Ref& object) {
    lua_State* L = luaState();
    env.push(L);
    lua_pushliteral(L, "self");
    lua_rawget(L, -2);
    script::Ref previous = script::Ref::fromStack(L, -1);
    lua_pop(L, 1);
    lua_pushliteral(L, "self");
    object.push(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return previous;
}

// Serves one object while alive: self is that object; a nested call restores the outer one after.
class SelfScope {
public:
    SelfScope(script::Ref env, const script::Ref& object) : env_(std::move(env)) {
        if (env_) previous_ = swapSelf(env_, object);
        ++callDepth;
    }
    ~SelfScope() {
        --callDepth;
        if (env_ && callDepth > 0) swapSelf(env_, previous_);
    }
    SelfScope(const SelfScope&) = delete;
    SelfScope& operator=(const SelfScope&) = delete;

private:
    script::Ref env_;  // a copy: the host may be gone when the call ends
    script::Ref previous_;
};

script::Ref selfOf(ScriptBehaviour* behaviour) {
    lua_State* L = luaState();
    script::detail::pushValue(L, behaviour);
    script::Ref r = script::Ref::fromStack(L, -1);
    lua_pop(L, 1);
    return r;
}

}  // namespace

ScriptHost::ScriptHost(std::string luaRequireFile) : requireFile(std::move(luaRequireFile)) {
    scriptEnv = env().newTable();
    if (!setReadluaFlag) {
        setReadluaFlag = true;
        installLoader();
    }
}

ScriptHost::~ScriptHost() {
    Dispose();
}

void ScriptHost::installLoader() {
    env().setModuleLoader([](std::string_view name) -> std::optional<std::string> {
        std::string n(name);
        if (!luaFileExist(n)) return std::nullopt;
        return readFile(getFilePath(n));
    });
    env().setModuleEnvironment(
        [](std::string_view name) { return moduleEnvironment(std::string(name), false); });
    // A reset engine starts from no script: behaviour scripts load again and no slot stays filled.
    engine::Engine::addFrameHook(engine::FramePhase::OnReset, [] {
        // Raw access to the state's own table of loaded modules: nothing a script did can make it fail.
        lua_State* L = luaState();
        luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
        for (const auto& [name, env] : moduleEnvironments()) {
            lua_pushlstring(L, name.data(), name.size());
            lua_pushnil(L);
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
        moduleEnvironments().clear();
        script::clearHotfixes();
    });
}

script::Ref ScriptHost::moduleEnvironment(const std::string& name, bool make) {
    auto& envs = moduleEnvironments();
    if (auto it = envs.find(name); it != envs.end()) return it->second;
    if (!make) return {};
    script::State& lua = env();
    script::Ref module = lua.newTable();
    script::Ref meta = lua.newTable();
    meta.set("__index", lua.globals());
    module.setMetatable(meta);
    envs.emplace(name, module);
    return module;
}

script::State& ScriptHost::env() {
    static const bool routed = [] {
        // Script errors caught at the boundary go to the engine's debug log; failing hot-fix
        // replacements are written in every build.
        script::setLogSink([](std::string_view m) { engine::Debug::LogError(m); });
        script::setFaultSink([](std::string_view m) { engine::Debug::LogFault(m); });
        return true;
    }();
    (void)routed;
    return script::State::shared();
}

std::string ScriptHost::getFilePath(const std::string& name) {
    std::string rel = name;
    for (char& c : rel)
        if (c == '.') c = '/';
    return PathUtil::GetHotUpdatePath() + "/LuaScript/" + rel + ".lua";
}

bool ScriptHost::luaFileExist(const std::string& name) {
    if (name.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(getFilePath(name), ec);
}

bool ScriptHost::luaExist() const {
    return luaFileExist(requireFile);
}

bool ScriptHost::luaRun(ScriptBehaviour* behaviour, const void* /*res*/) {
    bindlerBehaveior = behaviour;
    served_ = behaviour;
    if (!luaExist()) return false;
    // The file's environment exists before the require, so the loader runs the file in it; a file
    // that ran already is not run again. The object's environment falls back to the file's, which
    // falls back to the globals.
    moduleEnv_ = moduleEnvironment(requireFile, true);
    script::Ref meta = env().newTable();
    meta.set("__index", moduleEnv_);
    scriptEnv.setMetatable(meta);
    meta.release();
    scriptEnv.set("self", behaviour);
    std::string chunkName = behaviour ? behaviour->fullTypeName() : "chunk";
    script::Result<void> ran;
    {
        SelfScope scope(moduleEnv_, selfOf(behaviour));
        ran = env().run("require '" + requireFile + "'", chunkName, scriptEnv);
    }
    if (!ran) throw std::runtime_error("script '" + requireFile + "' failed: " + ran.error());
    luaAwake = scriptEnv.getFunction("Awake");
    luaStart = scriptEnv.getFunction("Start");
    luaUpdate = scriptEnv.getFunction("Update");
    luaOnGui = scriptEnv.getFunction("OnGui");
    luaFixedUpdate = scriptEnv.getFunction("FixedUpdate");
    luaRest = scriptEnv.getFunction("Reset");
    luaOnDisable = scriptEnv.getFunction("OnDisable");
    luaOnDestory = scriptEnv.getFunction("OnDestory");
    return true;
}

void ScriptHost::call(const script::Ref& fn) const {
    if (!fn) return;
    SelfScope scope(moduleEnv_, selfOf(served_.get()));
    (void)fn.call();
}

void ScriptHost::Dispose() {
    if (scriptEnv) scriptEnv.release();
}

SCRIPT_GLOBAL_CLASS(ScriptHost);

void ScriptHost::scriptBind(script::Binder<ScriptHost>& b) {
    b.name("ScriptHost")
        .field("requireFile", &ScriptHost::requireFile)
        .field("scriptEnv", &ScriptHost::scriptEnv)
        .field("bindlerBehaveior", &ScriptHost::bindlerBehaveior)
        .field("luaStart", &ScriptHost::luaStart)
        .field("luaUpdate", &ScriptHost::luaUpdate)
        .field("luaOnDestory", &ScriptHost::luaOnDestory)
        .field("luaAwake", &ScriptHost::luaAwake)
        .field("luaFixedUpdate", &ScriptHost::luaFixedUpdate)
        .field("luaLateUpdate", &ScriptHost::luaLateUpdate)
        .field("luaRest", &ScriptHost::luaRest)
        .field("luaOnDisable", &ScriptHost::luaOnDisable)
        .field("luaOnGui", &ScriptHost::luaOnGui)
        .method("luaExist", &ScriptHost::luaExist)
        .method("Dispose", &ScriptHost::Dispose);
}
