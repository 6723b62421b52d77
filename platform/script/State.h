#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "script/Ref.h"
#include "script/Result.h"

namespace script {

// The program's one Lua state (standard libraries open, the global function `hotfix` installed, the
// class tables of the bound classes published). Scripts are content: binary chunks are refused
// everywhere (load, loadfile, dofile, require), no native library can be loaded, and the debug
// library offers only its traceback.
// Made on first use and kept for the whole run: it is never closed, so references held by statics
// stay valid until exit. Main thread only.
class State {
public:
    // Answers the bytes of a module's script, or none when it has no such script.
    using ModuleLoader = std::function<std::optional<std::string>(std::string_view name)>;

    static State& shared();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    lua_State* lua() const { return L_; }
    Ref globals() const;
    Ref newTable() const;

    // Compiles and runs a text chunk (binary chunks are refused). With `env`, the chunk's globals
    // resolve in that table (its _ENV). A compile or run error is logged and returned.
    Result<void> run(std::string_view code, std::string_view chunkName, const Ref& env = Ref()) const;

    // The source `require` asks after preloaded modules, with the module name exactly as required;
    // the only one besides them, so a module it does not answer is not found. Text chunks only.
    void setModuleLoader(ModuleLoader loader) { loader_ = std::move(loader); }
    // The environment (_ENV) a module of the loader runs in; none (or no function) means the globals.
    using ModuleEnvironment = std::function<Ref(std::string_view name)>;
    void setModuleEnvironment(ModuleEnvironment environment) { environment_ = std::move(environment); }

    // One incremental step of the garbage collector.
    void gcStep() const;

private:
    State();
    static int searcher(lua_State* L);
    void confineLoading();

    lua_State* L_ = nullptr;
    ModuleLoader loader_;
    ModuleEnvironment environment_;
};

}  // namespace script
