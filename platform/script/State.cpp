#include "script/State.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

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

    // Our searcher goes right after the preload one, ahead of the file and C-library searchers.
    lua_getglobal(L_, "package");
    lua_getfield(L_, -1, "searchers");
    for (lua_Integer i = static_cast<lua_Integer>(lua_rawlen(L_, -1)); i >= 2; --i) {
        lua_rawgeti(L_, -1, i);
        lua_rawseti(L_, -2, i + 1);
    }
    lua_pushlightuserdata(L_, this);
    lua_pushcclosure(L_, &State::searcher, 1);
    lua_rawseti(L_, -2, 2);
    lua_pop(L_, 2);
}

int State::searcher(lua_State* L) {
    int n = [](lua_State* L) -> int {
        auto* self = static_cast<State*>(lua_touserdata(L, lua_upvalueindex(1)));
        if (lua_type(L, 1) != LUA_TSTRING) return detail::pushError(L, "module name must be a string");
        size_t len = 0;
        const char* raw = lua_tolstring(L, 1, &len);
        const std::string name(raw, len);
        std::optional<std::string> bytes;
        if (self->loader_) {
            try {
                bytes = self->loader_(name);
            } catch (const std::exception& e) {
                return detail::pushError(L, "loading module '" + name + "' failed: " + e.what());
            } catch (...) {
                return detail::pushError(L, "loading module '" + name + "' failed");
            }
        }
        if (!bytes) {
            lua_pushfstring(L, "no hot-update script '%s'", name.c_str());
            return 1;
        }
        const std::string chunk = "@" + name;
        if (luaL_loadbufferx(L, bytes->data(), bytes->size(), chunk.c_str(), "t") != LUA_OK) {
            std::string msg = "error loading module '" + name + "': " + lua_tostring(L, -1);
            lua_pop(L, 1);
            return detail::pushError(L, msg);
        }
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
    lua_gc(L_, LUA_GCSTEP, 0);
}

}  // namespace script
