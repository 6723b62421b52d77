#pragma once

#include <lua.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/Callback.h"
#include "script/Binding.h"
#include "script/Log.h"
#include "script/Result.h"

namespace script {

namespace detail {
// Calls the function below `nargs` arguments with a traceback handler. On failure the function and
// arguments are gone and the message (with traceback) is returned; on success `nresults` are left.
std::optional<std::string> pcall(lua_State* L, int nargs, int nresults);
int protectedGet(lua_State* L);
int protectedSet(lua_State* L);
}  // namespace detail

// A Lua value kept by C++ (a registry reference): tables, functions, anything but nil. Owning,
// copyable (a copy is a second reference) and movable; "none" when empty or released.
// Table access goes through metamethods (so lookups follow __index) and is protected: a failing
// access is logged and reads as absent / returns false.
class Ref {
public:
    Ref() = default;
    ~Ref() { release(); }
    Ref(const Ref& other);
    Ref& operator=(const Ref& other);
    Ref(Ref&& other) noexcept;
    Ref& operator=(Ref&& other) noexcept;

    // References the value at idx (nil gives none); the stack is unchanged.
    static Ref fromStack(lua_State* L, int idx);
    // Pushes the value, or nil for none.
    void push(lua_State* L) const;
    void release();

    bool isNone() const { return ref_ == LUA_NOREF; }
    explicit operator bool() const { return !isNone(); }
    // The Lua type (LUA_TTABLE, LUA_TFUNCTION, ...); LUA_TNIL for none.
    int type() const;
    bool isTable() const { return type() == LUA_TTABLE; }
    bool isFunction() const { return type() == LUA_TFUNCTION; }
    lua_State* state() const { return L_; }

    // t[key] = value. Values: bool, numbers, strings, Ref, bound object pointers, script::Object,
    // nullptr (removes) and C++ callables (become Lua functions).
    template <class V>
    bool set(std::string_view key, const V& value) const {
        return setEntry([&](lua_State* L) { lua_pushlstring(L, key.data(), key.size()); }, key, value);
    }
    template <class V>
    bool set(lua_Integer key, const V& value) const {
        return setEntry([&](lua_State* L) { lua_pushinteger(L, key); }, std::to_string(key), value);
    }
    // t[key] converted to V; absent when missing or of another type.
    template <class V>
    std::optional<V> get(std::string_view key) const {
        return getEntry<V>([&](lua_State* L) { lua_pushlstring(L, key.data(), key.size()); }, key);
    }
    template <class V>
    std::optional<V> get(lua_Integer key) const {
        return getEntry<V>([&](lua_State* L) { lua_pushinteger(L, key); }, std::to_string(key));
    }
    // t[key] when it is a function, else none.
    Ref getFunction(std::string_view key) const;

    // Metatable of a table (none clears it); false when this is not a table.
    bool setMetatable(const Ref& meta) const;
    Ref metatable() const;

    // Calls the referenced function. A Lua error, or a result that does not convert to R, is logged
    // and returned as a failure.
    template <class R = void, class... A>
    Result<R> call(const A&... args) const;

private:
    template <class PushKey, class V>
    bool setEntry(PushKey pushKey, std::string_view key, const V& value) const;
    template <class V, class PushKey>
    std::optional<V> getEntry(PushKey pushKey, std::string_view key) const;
    static void logFailure(std::string_view what, std::string_view key, const std::string& error);

    lua_State* L_ = nullptr;
    int ref_ = LUA_NOREF;
};

template <class PushKey, class V>
bool Ref::setEntry(PushKey pushKey, std::string_view key, const V& value) const {
    if (!L_) {
        logError("set '" + std::string(key) + "' on a none reference");
        return false;
    }
    lua_State* L = L_;
    const int top = lua_gettop(L);
    lua_checkstack(L, 6);
    lua_pushcfunction(L, &detail::protectedSet);
    push(L);
    pushKey(L);
    detail::pushValue(L, value);
    std::optional<std::string> err = detail::pcall(L, 3, 0);
    lua_settop(L, top);
    if (err) logFailure("set", key, *err);
    return !err;
}

template <class V, class PushKey>
std::optional<V> Ref::getEntry(PushKey pushKey, std::string_view key) const {
    static_assert(detail::Readable<V>, "this type does not convert from a Lua value");
    static_assert(!std::is_same_v<V, std::string_view>, "a string_view would dangle: use std::string");
    if (!L_) return std::nullopt;
    lua_State* L = L_;
    const int top = lua_gettop(L);
    lua_checkstack(L, 5);
    lua_pushcfunction(L, &detail::protectedGet);
    push(L);
    pushKey(L);
    if (std::optional<std::string> err = detail::pcall(L, 2, 1)) {
        lua_settop(L, top);
        logFailure("get", key, *err);
        return std::nullopt;
    }
    std::optional<V> out;
    V v{};
    if (Convert<V>::read(L, -1, v)) out = std::move(v);
    lua_settop(L, top);
    return out;
}

template <class R, class... A>
Result<R> Ref::call(const A&... args) const {
    static_assert(std::is_void_v<R> || detail::Readable<R>,
                  "the result type does not convert from a Lua value");
    static_assert(!std::is_same_v<R, std::string_view>, "a string_view would dangle: use std::string");
    if (!L_) {
        logError("call of a none reference");
        return Result<R>::failure("call of a none reference");
    }
    lua_State* L = L_;
    const int top = lua_gettop(L);
    lua_checkstack(L, static_cast<int>(sizeof...(A)) + 4);
    push(L);
    detail::CallScope scope;
    (detail::pushArg(L, args, scope), ...);
    if (std::optional<std::string> err = detail::pcall(L, sizeof...(A), std::is_void_v<R> ? 0 : 1)) {
        lua_settop(L, top);
        logError("call failed: " + *err);
        return Result<R>::failure(std::move(*err));
    }
    if constexpr (std::is_void_v<R>) {
        lua_settop(L, top);
        return {};
    } else {
        R out{};
        bool ok = true;
        if constexpr (std::is_pointer_v<R>) ok = !detail::ownedCopy(L, -1);  // it would dangle once popped
        ok = ok && Convert<R>::read(L, -1, out);
        std::string got = ok ? std::string() : detail::typeName(L, -1);
        lua_settop(L, top);
        if (!ok) {
            std::string msg = "call result: " + Convert<R>::name() + " expected, got " + got;
            logError(msg);
            return Result<R>::failure(std::move(msg));
        }
        return Result<R>(std::move(out));
    }
}

// ---- script functions as C++ callbacks -------------------------------------------------------------
// A Lua function read as std::function or engine::Callback (nil reads as empty). The callback calls
// it with the callback's arguments (class references go as objects valid during the call) and turns
// its result into R; a failing call is logged and gives R(). Two callbacks read from the same Lua
// function are the same handler, so a script removes what it added.

namespace detail {

// Records and class values without a conversion go to the script as the caller's objects, valid
// during the call.
template <class A>
decltype(auto) scriptArg(A& a) {
    using D = std::remove_cv_t<A>;
    if constexpr (std::is_class_v<D> && (Record<D> || !Pushable<D>)) {
        return &a;
    } else {
        return (a);
    }
}

template <class R, class... A>
std::function<R(A...)> scriptFunction(Ref fn) {
    return [fn = std::move(fn)](A... a) -> R {
        if constexpr (std::is_void_v<R>) {
            (void)fn.call(scriptArg(a)...);
        } else {
            Result<R> r = fn.call<R>(scriptArg(a)...);
            return r ? std::move(r.value()) : R();
        }
    };
}

// The key two reads of one Lua function share.
std::string functionKey(lua_State* L, int idx);
// The owner those keys are scoped to.
const void* functionOwner();

}  // namespace detail

template <class R, class... A>
struct Convert<std::function<R(A...)>> {
    static std::string name() { return "function"; }
    static void push(lua_State* L, const std::function<R(A...)>& f) {
        if (!f) {
            lua_pushnil(L);
            return;
        }
        detail::pushFunction(L, detail::wrapFunction(f));
    }
    static bool read(lua_State* L, int idx, std::function<R(A...)>& out) {
        if (lua_isnoneornil(L, idx)) {
            out = nullptr;
            return true;
        }
        if (lua_type(L, idx) != LUA_TFUNCTION) return false;
        out = detail::scriptFunction<R, A...>(Ref::fromStack(L, idx));
        return true;
    }
};

template <class R, class... A>
struct Convert<engine::Callback<R(A...)>> {
    static std::string name() { return "function"; }
    static bool read(lua_State* L, int idx, engine::Callback<R(A...)>& out) {
        if (lua_isnoneornil(L, idx)) {
            out = nullptr;
            return true;
        }
        if (lua_type(L, idx) != LUA_TFUNCTION) return false;
        out = engine::Callback<R(A...)>(detail::functionOwner(), detail::functionKey(L, idx),
                                        detail::scriptFunction<R, A...>(Ref::fromStack(L, idx)));
        return true;
    }
};

}  // namespace script
