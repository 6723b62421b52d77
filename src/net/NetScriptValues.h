#pragma once

// How the network records reach scripts (the hot-fix hooks of the network mediator hand them
// over): a ParamVO as a table copy of its four lists (a table with any of them reads back as one),
// MessageVO as a bound object whose members read and write the envelope (its `data` reads as a
// table copy, or nil), and ServerInfoVO as a record (bound here, as the wire records know no scripts).

#include <lua.hpp>

#include <concepts>
#include <optional>
#include <string>
#include <vector>

#include "core/MvcScriptValues.h"
#include "script/Binding.h"
#include "wire/MessageVO.h"
#include "wire/ServerInfoVO.h"

namespace script {

template <>
inline constexpr bool isRecord<ServerInfoVO> = true;

template <>
struct Convert<ParamVO> {
    static std::string name() { return "ParamVO"; }
    static void push(lua_State* L, const ParamVO& p);
    static bool read(lua_State* L, int idx, ParamVO& out);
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
    static bool read(lua_State* L, int idx, std::optional<ParamVO>& out) {
        if (lua_isnoneornil(L, idx)) {
            out.reset();
            return true;
        }
        ParamVO p;
        if (!Convert<ParamVO>::read(L, idx, p)) return false;
        out = std::move(p);
        return true;
    }
};

}  // namespace script

// Declares the script members of MessageVO and ServerInfoVO (once per run; later calls do nothing).
void bindNetScriptValues();
