#pragma once

// Hot-fix hooks for static member functions. The script function of a filled slot is called with
// the same arguments and no self, as a script replaces a static method; the rest is as HOTFIX_HOOK.
//
//     class Alert {
//         HOTFIX_CLASS(Alert, "Alert", show);
//     public:
//         static Alert* show(const std::string& mess) { HOTFIX_STATIC_HOOK(show, mess); ... }
//     };

#include <lua.hpp>

#include <type_traits>

#include "script/Hotfix.h"

namespace uihotfix {

template <class R, class... A>
[[gnu::cold, gnu::noinline]] R staticCall(const script::HotfixSlot& slot, A... args) {
    static_assert(!std::is_reference_v<R>, "hot-fix hooks need methods that return by value");
    static_assert(std::is_void_v<R> || script::detail::Readable<R>,
                  "the method's result does not convert from a Lua value");
    lua_State* L = script::State::shared().lua();
    const int top = lua_gettop(L);
    lua_checkstack(L, static_cast<int>(sizeof...(A)) + 4);
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot.function());
    script::detail::CallScope scope;
    (script::detail::pushArg(L, args, scope), ...);
    if (auto err = script::detail::pcall(L, static_cast<int>(sizeof...(A)), std::is_void_v<R> ? 0 : 1)) {
        lua_settop(L, top);
        script::detail::hotfixFailed(slot, *err);
        return R();
    }
    if constexpr (std::is_void_v<R>) {
        lua_settop(L, top);
    } else {
        R out{};
        if (!script::Convert<R>::read(L, -1, out)) {
            script::detail::hotfixFailed(slot, "result: " + script::Convert<R>::name() + " expected, got " +
                                                   script::detail::typeName(L, -1));
            out = R{};
        }
        lua_settop(L, top);
        return out;
    }
}

}  // namespace uihotfix

// First statement of a hooked static member function, given its parameters in order.
#define HOTFIX_STATIC_HOOK(method, ...)                                                                     \
    do {                                                                                                    \
        if (hotfixSlot_##method.filled()) [[unlikely]]                                                      \
            return ::uihotfix::staticCall<decltype(method(__VA_ARGS__))>(hotfixSlot_##method __VA_OPT__(, ) \
                                                                             __VA_ARGS__);                  \
    } while (false)
