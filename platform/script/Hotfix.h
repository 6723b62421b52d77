#pragma once

// Hot-fix hooks: a hooked method begins with HOTFIX_HOOK (constructors: HOTFIX_CTOR_HOOK). While a
// script has filled the method's slot, the hook calls the script function with self and the same
// arguments and returns its result instead of running the rest of the body; an empty slot costs
// one load and a branch.
//
//     class AppReg : public Base {
//         HOTFIX_CLASS(AppReg, "MVC.AppReg", ctor, Register);  // the slots, once per class
//     public:
//         AppReg(int x) : Base(x) { HOTFIX_CTOR_HOOK(x); ... }
//         bool Register(const std::string& name) { HOTFIX_HOOK(Register, name); ... }
//     };
//
// Scripts fill a slot with hotfix("MVC.AppReg", "Register", function(self, name) ... end) and empty
// it with hotfix("MVC.AppReg", "Register", nil); the constructor's slot is named "ctor".

#include <lua.hpp>

#include <string>
#include <type_traits>

#include "script/Binding.h"
#include "script/Log.h"
#include "script/Ref.h"
#include "script/State.h"

namespace script {

namespace detail {
struct HotfixAccess;
}

// One replacement slot, keyed by (class name, method name). Lives in static storage for the run.
class HotfixSlot {
public:
    HotfixSlot(std::string (*className)(), const char* method);
    HotfixSlot(const HotfixSlot&) = delete;
    HotfixSlot& operator=(const HotfixSlot&) = delete;

    bool filled() const { return fn_ != 0; }
    int function() const { return fn_; }
    std::string className() const { return className_(); }
    const char* method() const { return method_; }

private:
    friend struct detail::HotfixAccess;
    int fn_ = 0;  // registry reference of the script function; 0 when empty
    std::string (*className_)();
    const char* method_;
};

template <class C>
class HotfixSlotOf : public HotfixSlot {
public:
    using Owner = C;
    using HotfixSlot::HotfixSlot;
};

// Empties every slot (for instance before new hot-fix scripts are run).
void clearHotfixes();

namespace detail {

template <class Slot, class Self>
inline constexpr bool slotOwnedBy = std::is_same_v<typename Slot::Owner, std::remove_cvref_t<Self>>;

void installHotfix(lua_State* L);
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

}  // namespace detail
}  // namespace script

// ---- macros -------------------------------------------------------------------------------------

#define SCRIPT_DETAIL_PARENS ()
#define SCRIPT_DETAIL_EXPAND(...) \
    SCRIPT_DETAIL_EXPAND3(SCRIPT_DETAIL_EXPAND3(SCRIPT_DETAIL_EXPAND3(SCRIPT_DETAIL_EXPAND3(__VA_ARGS__))))
#define SCRIPT_DETAIL_EXPAND3(...) \
    SCRIPT_DETAIL_EXPAND2(SCRIPT_DETAIL_EXPAND2(SCRIPT_DETAIL_EXPAND2(SCRIPT_DETAIL_EXPAND2(__VA_ARGS__))))
#define SCRIPT_DETAIL_EXPAND2(...) \
    SCRIPT_DETAIL_EXPAND1(SCRIPT_DETAIL_EXPAND1(SCRIPT_DETAIL_EXPAND1(SCRIPT_DETAIL_EXPAND1(__VA_ARGS__))))
#define SCRIPT_DETAIL_EXPAND1(...) \
    SCRIPT_DETAIL_EXPAND0(SCRIPT_DETAIL_EXPAND0(SCRIPT_DETAIL_EXPAND0(SCRIPT_DETAIL_EXPAND0(__VA_ARGS__))))
#define SCRIPT_DETAIL_EXPAND0(...) __VA_ARGS__
#define SCRIPT_DETAIL_FOR_EACH(macro, cls, ...) \
    __VA_OPT__(SCRIPT_DETAIL_EXPAND(SCRIPT_DETAIL_FOR_EACH_STEP(macro, cls, __VA_ARGS__)))
#define SCRIPT_DETAIL_FOR_EACH_STEP(macro, cls, first, ...) \
    macro(cls, first) __VA_OPT__(SCRIPT_DETAIL_FOR_EACH_AGAIN SCRIPT_DETAIL_PARENS(macro, cls, __VA_ARGS__))
#define SCRIPT_DETAIL_FOR_EACH_AGAIN() SCRIPT_DETAIL_FOR_EACH_STEP

#define SCRIPT_DETAIL_HOTFIX_SLOT(Class, method) \
    static inline ::script::HotfixSlotOf<Class> hotfixSlot_##method{&Class::hotfixClassName, #method};

// In the class body, once: the class, its script-visible full type name (any expression convertible
// to std::string, evaluated when a script first asks for a slot) and the hooked methods (`ctor` for
// the constructors). Does not change the access of what follows.
#define HOTFIX_CLASS(Class, nameExpr, ...)                                \
    static ::std::string hotfixClassName() {                              \
        return ::std::string(nameExpr);                                   \
    }                                                                     \
    SCRIPT_DETAIL_FOR_EACH(SCRIPT_DETAIL_HOTFIX_SLOT, Class, __VA_ARGS__) \
    static_assert(true)

// First statement of a hooked member function, given its parameters in order.
#define HOTFIX_HOOK(method, ...)                                                                     \
    do {                                                                                             \
        static_assert(::script::detail::slotOwnedBy<decltype(hotfixSlot_##method), decltype(*this)>, \
                      "this class has no hot-fix slot '" #method "': list it in its HOTFIX_CLASS");  \
        if (hotfixSlot_##method.filled()) [[unlikely]]                                               \
            return ::script::detail::hotfixCall<decltype(this->method(__VA_ARGS__))>(                \
                hotfixSlot_##method, this __VA_OPT__(, ) __VA_ARGS__);                               \
    } while (false)

// First statement of a hooked static member function: the script gets the same arguments, no self.
#define HOTFIX_STATIC_HOOK(method, ...)                                                                  \
    do {                                                                                                 \
        if (hotfixSlot_##method.filled()) [[unlikely]]                                                   \
            return ::script::detail::hotfixInvoke<decltype(method(__VA_ARGS__))>(                        \
                hotfixSlot_##method __VA_OPT__(, ) __VA_ARGS__);                                         \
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
