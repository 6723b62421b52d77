#pragma once

// Hot-fix slots: the declaring side, light enough for every header of a hooked class (no Lua, no
// binding). A hooked method begins with HOTFIX_HOOK (constructors: HOTFIX_CTOR_HOOK), from
// script/HotfixCall.h, which only the sources that define hooked methods include. While a script
// has filled the method's slot, the hook calls the script function with self and the same arguments
// and returns its result instead of running the rest of the body; an empty slot costs one load and
// a branch.
//
//     // AppReg.h
//     class AppReg : public Base {
//         HOTFIX_CLASS(AppReg, "MVC.AppReg", ctor, Register);  // the slots, once per class
//     public:
//         AppReg(int x);
//         bool Register(const std::string& name);
//     };
//
//     // AppReg.cpp
//     #include "script/HotfixCall.h"
//     AppReg::AppReg(int x) : Base(x) { HOTFIX_CTOR_HOOK(x); ... }
//     bool AppReg::Register(const std::string& name) { HOTFIX_HOOK(Register, name); ... }
//
// Scripts fill a slot with hotfix("MVC.AppReg", "Register", function(self, name) ... end) and empty
// it with hotfix("MVC.AppReg", "Register", nil); the constructor's slot is named "ctor".

#include <string>
#include <type_traits>

struct lua_State;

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
    // True once after bypassNext(): the entry that follows runs the method's own body although a
    // script fills the slot (how a replacement calls the original).
    bool takeBypass() {
        const bool b = bypass_;
        bypass_ = false;
        return b;
    }
    void bypassNext(bool on) { bypass_ = on && filled(); }
    std::string className() const { return className_(); }
    const char* method() const { return method_; }

private:
    friend struct detail::HotfixAccess;
    int fn_ = 0;  // registry reference of the script function; 0 when empty
    bool bypass_ = false;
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
