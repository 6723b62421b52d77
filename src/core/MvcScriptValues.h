#pragma once

// How notification bodies, interest lists and notifications reach scripts (the hot-fix hooks of
// the registry classes hand them over) and come back.

#include <lua.hpp>

#include <any>
#include <string>
#include <typeindex>
#include <vector>

#include "core/MvcCommand.h"
#include "core/MvcNotification.h"
#include "script/Binding.h"
#include "script/Ref.h"

namespace mvc {

using ScriptBodyPusher = void (*)(lua_State* L, const std::any& body);
// Pushes the body as a script value: bool, integers, floats, strings and script::Ref as
// themselves, lists of strings as tables, types added with addScriptBody as their conversion,
// anything else as an object holding the body (false). A table or object made here reads back as
// the body it was made from, so a script handing it on gives C++ the same body and type.
bool pushScriptBody(lua_State* L, const std::any& body);
void addScriptBodyPusher(std::type_index type, ScriptBodyPusher pusher);
// Lets bodies of type T reach scripts through T's own conversion.
template <class T>
void addScriptBody() {
    addScriptBodyPusher(typeid(T), [](lua_State* L, const std::any& body) {
        ::script::detail::pushValue(L, *std::any_cast<T>(&body));
    });
}
// A script value as a body: nil is none, booleans bool, integers int64_t, other numbers double,
// strings std::string, a table or object made by pushScriptBody its body, anything else a script::Ref.
std::any readScriptBody(lua_State* L, int idx);

// Calls table.name(table, args...) when the table has that function (the parts of a mediator, proxy
// or command written in Lua); a failure is logged by the call.
template <class... A>
void callTableFunction(const script::Ref& table, std::string_view name, const A&... args) {
    if (script::Ref fn = table.getFunction(name)) (void)fn.call(table, args...);
}

}  // namespace mvc

namespace script {

template <>
struct Convert<std::any> {
    static std::string name() { return "value"; }
    static void push(lua_State* L, const std::any& v) { mvc::pushScriptBody(L, v); }
    static bool read(lua_State* L, int idx, std::any& out) {
        out = mvc::readScriptBody(L, idx);
        return true;
    }
};

// A command type as an object (MVC.CommandType, its `name` readable) that scripts hand back as it is;
// from scripts also a table with an Execute function (a command written in Lua).
template <>
struct Convert<mvc::CommandFactory> {
    static std::string name() { return "command table or type"; }
    static void push(lua_State* L, const mvc::CommandFactory& c);
    static bool read(lua_State* L, int idx, mvc::CommandFactory& out);
};

// A notification as a table { Name = ..., Body = ..., Type = ... } (a copy: safe to keep); read back
// from such a table (Name a string, Type optional).
template <>
struct Convert<mvc::Notification> {
    static std::string name() { return "notification"; }
    static void push(lua_State* L, const mvc::Notification& n);
    static bool read(lua_State* L, int idx, mvc::Notification& out);
};

}  // namespace script
