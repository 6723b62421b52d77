/*
 * Owns the shared Lua state and controls what code can enter it. The constructor opens the
 * standard libraries, narrows the loading functions, then binds the engine classes. From then on
 * require asks searcher(), which gets module text from loader_ and may give the chunk its own
 * environment, while run() executes text handed over by C++. Both accept source text only, and
 * run() reports errors as a Result, whereas searcher() raises them in Lua.
 */
#include "script/State.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "script/EngineClasses.h"
#include "script/Hotfix.h"
#include "script/Log.h"

namespace script {

State& State::shared() {
    // Deliberately never destroyed: see the class comment.
    static State* state = new State();
    return *state;
}

State::State() {
    L_ = luaL_newstate();
    if (!L_) {
        std::fputs("[script] cannot create the Lua state\n", stderr);
        std::abort();
    }
    luaL_openlibs(L_);
    detail::installHotfix(L_);
    // Has to follow luaL_openlibs, which creates the globals and the package table edited here.
    confineLoading();
    detail::bindEngineClasses(L_);
    detail::publishGlobalClasses(L_);
}

namespace {

// load/loadfile wrappers: the original (upvalue 1) with its mode argument (at `modeArg`) forced to
// text. Scripts cannot reach the originals: the debug library is cut to its traceback.
template <int modeArg>
int textOnly(lua_State* L) {
    // Pads only as far as the mode. load("return 1") becomes load("return 1", nil, "t"); a fourth
    // argument, the environment, is passed on if given and stays absent otherwise, since load
    // treats an explicit nil there as an environment.
    if (lua_gettop(L) < modeArg) lua_settop(L, modeArg);
    lua_pushliteral(L, "t");
    lua_replace(L, modeArg);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    // The call consumed the function and its arguments, so everything left on the stack is a
    // result.
    return lua_gettop(L);
}

int textOnlyDofile(lua_State* L) {
    const char* file = luaL_optstring(L, 1, nullptr);
    lua_settop(L, 1);
    if (luaL_loadfilex(L, file, "t") != LUA_OK) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    // The file name still occupies slot 1, so it is not counted among the results.
    return lua_gettop(L) - 1;
}

}  // namespace

void State::confineLoading() {
    lua_State* L = L_;
    lua_getglobal(L, "load");
    lua_pushcclosure(L, &textOnly<3>, 1);
    lua_setglobal(L, "load");
    lua_getglobal(L, "loadfile");
    lua_pushcclosure(L, &textOnly<2>, 1);
    lua_setglobal(L, "loadfile");
    lua_pushcfunction(L, &textOnlyDofile);
    lua_setglobal(L, "dofile");

    // Of the debug library only the traceback: the rest reaches upvalues, metatables and registry
    // entries the binding relies on.
    lua_getglobal(L, "debug");
    lua_createtable(L, 0, 1);
    lua_getfield(L, -2, "traceback");
    lua_setfield(L, -2, "traceback");
    lua_setglobal(L, "debug");
    lua_pop(L, 1);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_pushnil(L);
    // require returns what package.loaded holds, so leaving this entry would hand scripts the full
    // debug library again.
    lua_setfield(L, -2, "debug");
    lua_pop(L, 1);

    // No file or native searchers: the searchers are the preload one and the loader, so modules come
    // only from where the loader reads them, and no search path or native library counts.
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "path");
    lua_getfield(L, -1, "searchers");
    lua_rawgeti(L, -1, 1);  // preload
    lua_createtable(L, 2, 0);
    // Puts the new table below the preload searcher, so that rawseti can pop the searcher into
    // slot 1.
    lua_insert(L, -2);
    lua_rawseti(L, -2, 1);
    // A raw pointer: this State must stay at its address as long as Lua can call the searcher.
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &State::searcher, 1);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, -3, "searchers");
    lua_pop(L, 2);
}

// The inner lambda does the work and returns a negative count on error. Its strings and Ref are
// destroyed before raise() runs, because a Lua error may leave by longjmp, which skips
// destructors.
int State::searcher(lua_State* L) {
    int n = [](lua_State* L) -> int {
        auto* self = static_cast<State*>(lua_touserdata(L, lua_upvalueindex(1)));
        if (lua_type(L, 1) != LUA_TSTRING) return detail::pushError(L, "module name must be a string");
        size_t len = 0;
        const char* raw = lua_tolstring(L, 1, &len);
        const std::string name(raw, len);
        std::optional<std::string> bytes;
        if (self->loader_) {
            // Exceptions are turned into Lua errors here, as they must not unwind through Lua's C
            // frames.
            try {
                bytes = self->loader_(name);
            } catch (const std::exception& e) {
                return detail::pushError(L, "loading module '" + name + "' failed: " + e.what());
            } catch (...) {
                return detail::pushError(L, "loading module '" + name + "' failed");
            }
        }
        if (!bytes) {
            // Returning a message instead of raising tells require that this searcher found
            // nothing; it adds the text to its own error. Without a loader, every name that
            // reaches this point ends here.
            lua_pushfstring(L, "no hot-update script '%s'", name.c_str());
            return 1;
        }
        const std::string chunk = "@" + name;
        if (luaL_loadbufferx(L, bytes->data(), bytes->size(), chunk.c_str(), "t") != LUA_OK) {
            std::string msg = "error loading module '" + name + "': " + lua_tostring(L, -1);
            lua_pop(L, 1);
            return detail::pushError(L, msg);
        }
        if (self->environment_) {
            Ref env;
            try {
                env = self->environment_(name);
            } catch (...) {
                lua_pop(L, 1);
                return detail::pushError(L, "loading module '" + name + "' failed: no environment");
            }
            if (env) {
                env.push(L);
                // lua_setupvalue pops the value only on success, hence the pop on failure. A none
                // env leaves the chunk with the normal globals.
                if (!lua_setupvalue(L, -2, 1)) lua_pop(L, 1);
            }
        }
        // require hands this second value to the chunk, after the module name.
        lua_pushlstring(L, name.data(), name.size());
        return 2;
    }(L);
    return n < 0 ? detail::raise(L) : n;
}

Ref State::globals() const {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    Ref r = Ref::fromStack(L_, -1);
    lua_pop(L_, 1);
    return r;
}

Ref State::newTable() const {
    lua_newtable(L_);
    Ref r = Ref::fromStack(L_, -1);
    lua_pop(L_, 1);
    return r;
}

// A none env runs the chunk in the normal globals. Results of the chunk are dropped, and the stack
// returns to its old height on each path.
Result<void> State::run(std::string_view code, std::string_view chunkName, const Ref& env) const {
    const int top = lua_gettop(L_);
    const std::string name(chunkName);
    if (luaL_loadbufferx(L_, code.data(), code.size(), name.c_str(), "t") != LUA_OK) {
        const char* msg = lua_tostring(L_, -1);
        std::string error = msg ? msg : "(load error)";
        lua_settop(L_, top);
        logError("chunk '" + name + "' does not compile: " + error);
        return Result<void>::failure(std::move(error));
    }
    if (env) {
        env.push(L_);
        // A main chunk's first upvalue is its _ENV.
        if (!lua_setupvalue(L_, -2, 1)) lua_pop(L_, 1);
    }
    if (std::optional<std::string> err = detail::pcall(L_, 0, 0)) {
        lua_settop(L_, top);
        logError("chunk '" + name + "' failed: " + *err);
        return Result<void>::failure(std::move(*err));
    }
    lua_settop(L_, top);
    return {};
}

void State::gcStep() const {
    // Size 0 asks for one basic collector step, not a full cycle.
    lua_gc(L_, LUA_GCSTEP, 0);
}

}  // namespace script
