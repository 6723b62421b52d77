#pragma once

// Conversions the toolkit's bindings use for values the script layer has none for. Only the
// toolkit's sources include this (it pulls in Lua); its classes' headers never do.

#include <lua.hpp>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "script/Binding.h"
#include "script/EngineClasses.h"
#include "uikit/Component.h"
#include "uikit/Controller.h"
#include "uikit/Types.h"

namespace uikit::detail {

// A trailing argument a script may leave out or pass as nil: where C++ has a default argument.
template <class T>
struct ScriptOptional {
    std::optional<T> value;
    T valueOr(T fallback) const { return value ? *value : std::move(fallback); }
};

// A colour written as in packages: "#rrggbb" or "#aarrggbb".
struct ScriptColor {
    Color value;
};

// Controllers have no token of their own: they last as long as their component.
inline script::Object<Controller> scriptObject(Controller* c) {
    Component* owner = c ? c->parent() : nullptr;
    return script::object(c, owner ? owner->aliveToken() : std::weak_ptr<const void>{});
}

}  // namespace uikit::detail

namespace script {

template <class T>
struct Convert<uikit::detail::ScriptOptional<T>> {
    static std::string name() { return Convert<T>::name() + " or nil"; }
    static bool read(lua_State* L, int idx, uikit::detail::ScriptOptional<T>& out) {
        if (lua_isnoneornil(L, idx)) {
            out.value.reset();
            return true;
        }
        T v{};
        if (!Convert<T>::read(L, idx, v)) return false;
        out.value = std::move(v);
        return true;
    }
};

template <>
struct Convert<uikit::detail::ScriptColor> {
    static std::string name() { return "colour string (#rrggbb or #aarrggbb)"; }
    static void push(lua_State* L, const uikit::detail::ScriptColor& c);
    static bool read(lua_State* L, int idx, uikit::detail::ScriptColor& out);
};

// A table {x, y, width, height} (results only).
template <>
struct Convert<uikit::Rect> {
    static std::string name() { return "rectangle table {x, y, width, height}"; }
    static void push(lua_State* L, const uikit::Rect& r);
};

}  // namespace script
