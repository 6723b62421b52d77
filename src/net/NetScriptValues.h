#pragma once

// How the network records reach scripts (the hot-fix hooks of the network mediator hand them
// over): lists of numbers as sequence tables, a ParamVO as a table copy of its four lists, and
// MessageVO as a bound object whose members read and write the envelope (its `data` reads as a
// table copy, or nil).

#include <lua.hpp>

#include <concepts>
#include <optional>
#include <string>
#include <vector>

#include "core/MvcScriptValues.h"
#include "script/Binding.h"
#include "wire/MessageVO.h"

namespace script {

template <class T>
requires(std::integral<T> && !std::same_as<T, bool>) struct Convert<std::vector<T>> {
    static std::string name() { return "table of integers"; }
    static void push(lua_State* L, const std::vector<T>& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        for (size_t i = 0; i < v.size(); ++i) {
            Convert<T>::push(L, v[i]);
            lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
        }
    }
    static bool read(lua_State* L, int idx, std::vector<T>& out) {
        idx = lua_absindex(L, idx);
        if (lua_type(L, idx) != LUA_TTABLE) return false;
        std::vector<T> values;
        const auto n = static_cast<lua_Integer>(lua_rawlen(L, idx));
        for (lua_Integer i = 1; i <= n; ++i) {
            lua_rawgeti(L, idx, i);
            T v{};
            const bool ok = Convert<T>::read(L, -1, v);
            lua_pop(L, 1);
            if (!ok) return false;
            values.push_back(v);
        }
        out = std::move(values);
        return true;
    }
};

template <>
struct Convert<ParamVO> {
    static std::string name() { return "ParamVO"; }
    static void push(lua_State* L, const ParamVO& p);
};

template <>
struct Convert<std::optional<ParamVO>> {
    static std::string name() { return "ParamVO or nil"; }
    static void push(lua_State* L, const std::optional<ParamVO>& p) {
        if (p) {
            Convert<ParamVO>::push(L, *p);
        } else {
            lua_pushnil(L);
        }
    }
};

}  // namespace script

// Declares MessageVO's script members (once per run; later calls do nothing).
void bindNetScriptValues();
