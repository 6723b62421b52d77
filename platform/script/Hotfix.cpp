/*
 * Lets a script attach a Lua function to a named slot in native code, replace it or remove it. A
 * slot enters the registry when it is constructed; the script's hotfix call checks its arguments,
 * finds the slot by class and method name and stores a Lua registry reference in it, where 0 means
 * no function. clearHotfixes drops the references of all registered slots.
 */
#include "script/Hotfix.h"

#include <lua.hpp>

#include <map>
#include <utility>
#include <vector>

#include "script/Binding.h"
#include "script/HotfixCall.h"
#include "script/Log.h"
#include "script/State.h"

namespace script {

namespace detail {

struct HotfixAccess {
    static void set(HotfixSlot& slot, lua_State* L, int ref) {
        // Without this the old function would stay referenced and never be collected. L has to
        // belong to the Lua state that made the reference.
        if (slot.fn_ != 0) luaL_unref(L, LUA_REGISTRYINDEX, slot.fn_);
        slot.fn_ = ref;
    }
    static std::string className(const HotfixSlot& slot) { return slot.className_(); }
};

namespace {

// Slots register during static initialisation; their class names are read on the first lookup,
// once every static the name expressions may use is ready.
struct Registry {
    // Raw pointers, so a slot has to outlive every lookup and clearHotfixes call.
    std::vector<HotfixSlot*> slots;
    std::map<std::pair<std::string, std::string>, HotfixSlot*, std::less<>> byName;
    // How many slots are already in byName; with 3 indexed and a fourth registered later, the next
    // lookup adds only that one.
    size_t indexed = 0;
};

Registry& registry() {
    // A local static is built on first use, so slot constructors in other source files can run in
    // any order.
    static Registry r;
    return r;
}

HotfixSlot* findSlot(const std::string& cls, const std::string& method) {
    Registry& r = registry();
    for (; r.indexed < r.slots.size(); ++r.indexed) {
        HotfixSlot* slot = r.slots[r.indexed];
        auto [it, added] = r.byName.try_emplace({HotfixAccess::className(*slot), slot->method()}, slot);
        // try_emplace keeps the first slot, so a later duplicate is logged once and cannot be
        // reached by name.
        if (!added && it->second != slot) {
            logError("hot-fix slot " + it->first.first + "." + it->first.second + " is declared twice");
        }
    }
    auto it = r.byName.find(std::make_pair(cls, method));
    return it == r.byName.end() ? nullptr : it->second;
}

int hotfixImpl(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING || lua_type(L, 2) != LUA_TSTRING) {
        return pushError(L, "hotfix(className, methodName, fn): names must be strings");
    }
    const int fnType = lua_type(L, 3);
    if (fnType != LUA_TFUNCTION && fnType != LUA_TNIL && fnType != LUA_TNONE) {
        return pushError(L, std::string("hotfix: a function or nil expected, got ") + luaL_typename(L, 3));
    }
    const std::string cls = lua_tostring(L, 1);
    const std::string method = lua_tostring(L, 2);
    HotfixSlot* slot = findSlot(cls, method);
    if (!slot) return pushError(L, "hotfix: no hot-fix slot " + cls + "." + method);
    int ref = 0;
    if (fnType == LUA_TFUNCTION) {
        // luaL_ref pops the top value, which is not the function if the script passed extra
        // arguments, so a copy is pushed.
        lua_pushvalue(L, 3);
        ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    HotfixAccess::set(*slot, L, ref);
    return 0;
}

int hotfix(lua_State* L) {
    // The error is raised only after hotfixImpl has returned and destroyed its strings; a Lua
    // error that leaves by longjmp would skip their destructors.
    int n = hotfixImpl(L);
    return n < 0 ? raise(L) : n;
}

}  // namespace

void installHotfix(lua_State* L) {
    lua_register(L, "hotfix", &hotfix);
}

void hotfixFailed(const HotfixSlot& slot, const std::string& error) {
    // Only logs: the slot keeps its function.
    logFault("hot-fix " + slot.className() + "." + slot.method() + " failed: " + error);
}

}  // namespace detail

HotfixSlot::HotfixSlot(std::string (*className)(), const char* method)
    : className_(className), method_(method) {
    detail::registry().slots.push_back(this);
}

void clearHotfixes() {
    lua_State* L = State::shared().lua();
    for (HotfixSlot* slot : detail::registry().slots)
        detail::HotfixAccess::set(*slot, L, 0);
}

}  // namespace script
