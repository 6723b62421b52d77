/*
 * Keeps Lua values alive for C++ by storing them in the registry, and runs script code so that its
 * errors come back as text. A non-empty Ref owns one registry entry: copying takes a second one,
 * moving hands it over, release() gives it back. To use the value, methods push it on the stack
 * and pop it again; push() alone leaves it there.
 */
#include "script/Ref.h"

#include <cstdio>
#include <utility>

namespace script {

namespace detail {

namespace {

// Message handler: the error text (or a description of a non-text error) with a traceback.
int traceback(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
            msg = lua_tostring(L, -1);
        } else {
            msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
    }
    // Level 1 starts the trace at the handler's caller, leaving the handler itself out.
    luaL_traceback(L, L, msg, 1);
    return 1;
}

lua_State* mainThread(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    lua_State* main = lua_tothread(L, -1);
    lua_pop(L, 1);
    return main;
}

}  // namespace

// The handler has to sit below the function at a fixed index. With five values on the stack and
// nargs 2, fn is 3: the handler lands at 3, the function moves to 4, and removing 3 afterwards
// lets the results start there.
std::optional<std::string> pcall(lua_State* L, int nargs, int nresults) {
    const int fn = lua_gettop(L) - nargs;
    lua_pushcfunction(L, traceback);
    lua_insert(L, fn);
    if (lua_pcall(L, nargs, nresults, fn) == LUA_OK) {
        lua_remove(L, fn);
        return std::nullopt;
    }
    const char* msg = lua_tostring(L, -1);
    std::string out = msg ? msg : "(error object is not a string)";
    lua_pop(L, 1);
    lua_remove(L, fn);
    return out;
}

// Runs as a C function under pcall, so an error in an __index metamethod is caught there. Expects
// the table at 1 and the key at 2.
int protectedGet(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

int protectedSet(lua_State* L) {
    lua_settable(L, 1);
    return 0;
}

}  // namespace detail

Ref::Ref(const Ref& other) {
    if (other.isNone()) return;
    L_ = other.L_;
    other.push(L_);
    ref_ = luaL_ref(L_, LUA_REGISTRYINDEX);
}

Ref& Ref::operator=(const Ref& other) {
    if (this != &other) *this = Ref(other);
    return *this;
}

Ref::Ref(Ref&& other) noexcept
    : L_(std::exchange(other.L_, nullptr)), ref_(std::exchange(other.ref_, LUA_NOREF)) {}

Ref& Ref::operator=(Ref&& other) noexcept {
    if (this != &other) {
        release();
        L_ = std::exchange(other.L_, nullptr);
        ref_ = std::exchange(other.ref_, LUA_NOREF);
    }
    return *this;
}

Ref Ref::fromStack(lua_State* L, int idx) {
    Ref r;
    if (lua_isnoneornil(L, idx)) return r;
    // Kept against the main thread: a coroutine handing us the value may be collected before us.
    r.L_ = detail::mainThread(L);
    // luaL_ref pops what it stores, so a duplicate is pushed to keep the caller's stack unchanged.
    lua_pushvalue(L, idx);
    r.ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
    return r;
}

void Ref::push(lua_State* L) const {
    if (isNone()) {
        lua_pushnil(L);
    } else {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    }
}

// Resetting both fields makes a second call, or the destructor after it, do nothing.
void Ref::release() {
    if (!isNone()) luaL_unref(L_, LUA_REGISTRYINDEX, ref_);
    L_ = nullptr;
    ref_ = LUA_NOREF;
}

int Ref::type() const {
    if (isNone()) return LUA_TNIL;
    push(L_);
    const int t = lua_type(L_, -1);
    lua_pop(L_, 1);
    return t;
}

Ref Ref::getFunction(std::string_view key) const {
    std::optional<Ref> r = get<Ref>(key);
    return r && r->isFunction() ? std::move(*r) : Ref();
}

bool Ref::setMetatable(const Ref& meta) const {
    if (!isTable() || (meta && !meta.isTable())) return false;
    push(L_);
    // A none meta pushes nil, which lua_setmetatable takes as removal.
    meta.push(L_);
    lua_setmetatable(L_, -2);
    lua_pop(L_, 1);
    return true;
}

Ref Ref::metatable() const {
    if (isNone()) return Ref();
    push(L_);
    Ref out;
    if (lua_getmetatable(L_, -1)) {
        out = fromStack(L_, -1);
        lua_pop(L_, 1);
    }
    lua_pop(L_, 1);
    return out;
}

void Ref::logFailure(std::string_view what, std::string_view key, const std::string& error) {
    logError(std::string(what) + " '" + std::string(key) + "' failed: " + error);
}

namespace detail {

// An address identifies a function only while it lives; the callback built with this key holds a
// Ref, which prevents collection and reuse of the address.
std::string functionKey(lua_State* L, int idx) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "script function %p", lua_topointer(L, idx));
    return buf;
}

const void* functionOwner() {
    static const char owner = 0;
    return &owner;
}

}  // namespace detail

}  // namespace script
