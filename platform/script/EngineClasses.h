#pragma once

// What scripts see of the engine's own classes, and its vectors as {x, y, z} tables.

#include <lua.hpp>

#include <string>

#include "engine/MathTypes.h"
#include "script/Binding.h"

namespace script {

template <>
struct Convert<engine::Vector3> {
    static std::string name() { return "vector table {x, y[, z]}"; }
    static void push(lua_State* L, const engine::Vector3& v);
    static bool read(lua_State* L, int idx, engine::Vector3& out);
};

template <>
struct Convert<engine::Vector2> {
    static std::string name() { return "vector table {x, y}"; }
    static void push(lua_State* L, const engine::Vector2& v);
    static bool read(lua_State* L, int idx, engine::Vector2& out);
};

namespace detail {
// Declares the engine classes and publishes their class tables (the state does it when it is made).
void bindEngineClasses(lua_State* L);
}  // namespace detail

}  // namespace script
