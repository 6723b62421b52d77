#pragma once

// Hot-fix hooks: the calling side of script/Hotfix.h. Only sources that define hooked methods
// include it, so the Lua headers and the binding stay out of the headers that declare the slots.

#include <lua.hpp>

#include <cstdint>
#include <string>
#include <type_traits>

#include "script/Binding.h"
#include "script/Hotfix.h"
#include "script/Ref.h"
#include "script/State.h"

namespace script::detail {

void hotfixFailed(const HotfixSlot& slot, const std::string& error);

// The filled path. A Lua error, or a result that does not convert to R, is logged and the method
// returns R{} (void methods just return). Arguments come by value: taking references would make
// the hooked method keep its parameters in memory on the empty path too.
template <class R, class... A>
[[gnu::cold, gnu::noinline]] R hotfixInvoke(const HotfixSlot& slot, A... args) {
    static_assert(!std::is_reference_v<R>, "hot-fix hooks need methods that return by value");
    static_assert(std::is_void_v<R> || Readable<R>, "the method's result does not convert from a Lua value");
    lua_State* L = State::shared().lua();
    const int top = lua_gettop(L);
    const std::uint64_t epoch = ++hotfixEpoch;
    lua_checkstack(L, static_cast<int>(sizeof...(A)) + 4);
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot.function());
    CallScope scope;
    (pushArg(L, args, scope), ...);
    if (auto err = pcall(L, static_cast<int>(sizeof...(A)), std::is_void_v<R> ? 0 : 1)) {
        lua_settop(L, top);
        hotfixFailed(slot, *err);
        return R();
    }
    if constexpr (std::is_void_v<R>) {
        lua_settop(L, top);
    } else {
        R out{};
        if constexpr (std::is_pointer_v<R>) {
            if (ownedCopy(L, -1)) {
                // A copy of what this call's C++ handed out (self:base_userInfo()) gives that record back.
                using U = std::remove_const_t<std::remove_pointer_t<R>>;
                void* source = madeClassInfo<U> ? sourceSince(L, -1, *madeClassInfo<U>, epoch) : nullptr;
                lua_settop(L, top);
                if (!source) {
                    hotfixFailed(slot, "result: a copy the script holds cannot be returned as a pointer");
                    return R{};
                }
                return static_cast<R>(source);
            }
        }
        if (!Convert<R>::read(L, -1, out)) {
            hotfixFailed(slot, "result: " + Convert<R>::name() + " expected, got " + typeName(L, -1));
            out = R{};
        }
        lua_settop(L, top);
        return out;
    }
}

// A member function: the script gets self first.
template <class R, class Self, class... A>
[[gnu::cold, gnu::noinline]] R hotfixCall(const HotfixSlot& slot, Self* self, A... args) {
    return hotfixInvoke<R>(slot, const_cast<std::remove_const_t<Self>*>(self), args...);
}

}  // namespace script::detail

// ---- macros -------------------------------------------------------------------------------------

// First statement of a hooked member function, given its parameters in order.
#define HOTFIX_HOOK(method, ...)                                                                     \
    do {                                                                                             \
        static_assert(::script::detail::slotOwnedBy<decltype(hotfixSlot_##method), decltype(*this)>, \
                      "this class has no hot-fix slot '" #method "': list it in its HOTFIX_CLASS");  \
        if (hotfixSlot_##method.filled()) [[unlikely]] {                                             \
            if (!hotfixSlot_##method.takeBypass())                                                   \
                return ::script::detail::hotfixCall<decltype(this->method(__VA_ARGS__))>(            \
                    hotfixSlot_##method, this __VA_OPT__(, ) __VA_ARGS__);                           \
        }                                                                                            \
    } while (false)

// First statement of a hooked static member function: the script gets the same arguments, no self.
#define HOTFIX_STATIC_HOOK(method, ...)                                               \
    do {                                                                              \
        if (hotfixSlot_##method.filled()) [[unlikely]] {                              \
            if (!hotfixSlot_##method.takeBypass())                                    \
                return ::script::detail::hotfixInvoke<decltype(method(__VA_ARGS__))>( \
                    hotfixSlot_##method __VA_OPT__(, ) __VA_ARGS__);                  \
        }                                                                             \
    } while (false)

// First statement of a hooked constructor's body (after the base and member initialisers).
#define HOTFIX_CTOR_HOOK(...)                                                                     \
    do {                                                                                          \
        static_assert(::script::detail::slotOwnedBy<decltype(hotfixSlot_ctor), decltype(*this)>,  \
                      "this class has no hot-fix slot 'ctor': list it in its HOTFIX_CLASS");      \
        if (hotfixSlot_ctor.filled()) [[unlikely]] {                                              \
            ::script::detail::hotfixCall<void>(hotfixSlot_ctor, this __VA_OPT__(, ) __VA_ARGS__); \
            return;                                                                               \
        }                                                                                         \
    } while (false)
