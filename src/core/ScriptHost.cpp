#include "core/ScriptHost.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/PathUtil.h"
#include "core/ScriptBehaviour.h"
#include "engine/Debug.h"
#include "engine/Object.h"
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

ScriptHost::ScriptHost(std::string luaRequireFile) : requireFile(std::move(luaRequireFile)) {
    scriptEnv = env().newTable();
    if (!setReadluaFlag) {
        setReadluaFlag = true;
        env().setModuleLoader([](std::string_view name) -> std::optional<std::string> {
            std::string n(name);
            if (!luaFileExist(n)) return std::nullopt;
            return readFile(getFilePath(n));
        });
    }
}

ScriptHost::~ScriptHost() { Dispose(); }

script::State& ScriptHost::env() {
    static const bool routed = [] {
        // Script errors caught at the boundary go to the engine's debug log.
        script::setLogSink([](std::string_view m) { engine::Debug::LogError(m); });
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

bool ScriptHost::luaExist() const { return luaFileExist(requireFile); }

bool ScriptHost::luaRun(ScriptBehaviour* behaviour, const void* /*res*/) {
    bindlerBehaveior = behaviour;
    if (!luaExist()) return false;
    script::Ref meta = env().newTable();
    meta.set("__index", env().globals());
    scriptEnv.setMetatable(meta);
    meta.release();
    scriptEnv.set("self", behaviour);
    std::string chunkName = behaviour ? behaviour->fullTypeName() : "chunk";
    auto ran = env().run("require '" + requireFile + "'", chunkName, scriptEnv);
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

void ScriptHost::Dispose() {
    if (scriptEnv) scriptEnv.release();
}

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
