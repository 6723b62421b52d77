#pragma once

// How objects held by std::shared_ptr (loaded assets, load records) reach scripts: as the shared
// object itself, kept alive while the script holds it, never copied; and back from a script only
// when it is such a shared object. Include it before the hooks and bindings that pass them.

#include <lua.hpp>

#include <memory>
#include <string>
#include <type_traits>

#include "engine/Object.h"
#include "script/Binding.h"

namespace script {

template <class T>
requires(std::is_class_v<T> && !std::is_const_v<T>) struct Convert<std::shared_ptr<T>> {
    static std::string name() { return Convert<T*>::name(); }
    static void push(lua_State* L, const std::shared_ptr<T>& v) {
        if (!v) {
            lua_pushnil(L);
            return;
        }
        detail::Life life;
        if constexpr (HasAliveToken<T>) life.token = v->aliveToken();
        life.owned = v;
        pushObject(L, v.get(), std::move(life));
    }
    static bool read(lua_State* L, int idx, std::shared_ptr<T>& out) {
        if (lua_isnoneornil(L, idx)) {
            out = nullptr;
            return true;
        }
        detail::Box* b = detail::toBox(L, idx);
        if (!b || !b->alive() || !b->owned) return false;
        T* p = nullptr;
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            // Assets of unbound kinds show as their bound base; the dynamic type decides.
            const detail::ClassInfoBase* base = detail::madeClassInfo<engine::Object>;
            void* o = base ? b->cls->castTo(b->get(), *base) : nullptr;
            p = o ? dynamic_cast<T*>(static_cast<engine::Object*>(o)) : nullptr;
        } else {
            const detail::ClassInfoBase* cls = detail::madeClassInfo<T>;
            p = cls ? static_cast<T*>(b->cls->castTo(b->get(), *cls)) : nullptr;
        }
        if (!p) return false;
        out = std::shared_ptr<T>(b->owned, p);
        return true;
    }
};

}  // namespace script
