#pragma once

// What scripts see of the engine's own classes, and its vectors as {x, y, z} tables.

#include <lua.hpp>

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/MathTypes.h"
#include "script/Binding.h"

namespace script {

// Pushes a table of named numbers ({x = 1, y = 2}): the table form of vectors and rectangles.
void pushNumbers(lua_State* L, std::initializer_list<std::pair<const char*, double>> fields);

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
