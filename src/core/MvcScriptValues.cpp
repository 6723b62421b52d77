/*
 * Carries notification bodies between std::any and Lua values. pushScriptBody tries the plain
 * types, then the pushers registered by type, and wraps what is left in an opaque object; tables
 * and objects made by a typed conversion are also noted in a registry table. readScriptBody
 * consults that table, so a value handed back by a script regains its C++ type. The Notification
 * conversion uses both directions, while the one for command types accepts either a wrapped
 * factory or a script table.
 */
#include "core/MvcScriptValues.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ScriptCommand.h"
#include "engine/Object.h"

namespace mvc {

namespace {

// Built on first use, so pushers can be added during static initialisation of other source files.
std::unordered_map<std::type_index, ScriptBodyPusher>& pushers() {
    static std::unordered_map<std::type_index, ScriptBodyPusher> table;
    return table;
}

// any_cast matches the held type exactly: a body holding a short is not taken as int32_t.
template <class T>
bool pushIf(lua_State* L, const std::any& body) {
    if (const T* v = std::any_cast<T>(&body)) {
        script::Convert<T>::push(L, *v);
        return true;
    }
    return false;
}

// A body with no script value of its own: scripts hold it as an object and hand it back unchanged.
struct OpaqueBody {
    std::any value;
    static void scriptBind(script::Binder<OpaqueBody>& b) {
        b.name("MVC.NotificationBody").property("type", [](OpaqueBody& o) {
            return engine::demangledTypeName(o.value.type().name());
        });
    }
};

// What a body became in Lua (a table, or an object of a registered conversion) -> the body itself, so a
// script that hands the value back (a replacement calling the original) gives C++ the body it had, with
// its type; an opaque body carries its own. Weak keys: an entry goes with the Lua value.
const char kBodies = 0;

void rememberBody(lua_State* L, int idx, const std::any& body) {
    idx = lua_absindex(L, idx);
    // Only tables and userdata have an identity of their own; equal numbers or strings would share
    // one key.
    if (lua_type(L, idx) != LUA_TTABLE && lua_type(L, idx) != LUA_TUSERDATA) return;
    lua_checkstack(L, 4);
    // The address of kBodies is the registry key, so it cannot clash with a string key.
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kBodies) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_createtable(L, 0, 1);
        lua_pushliteral(L, "k");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kBodies);
    }
    lua_pushvalue(L, idx);
    script::Convert<OpaqueBody>::push(L, OpaqueBody{body});
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// The result points into an object held by Lua and is good only while the value at idx lives, so
// the caller copies it. Opaque bodies are tried first because they carry their any themselves and
// have no table entry.
const std::any* rememberedBody(lua_State* L, int idx) {
    idx = lua_absindex(L, idx);
    OpaqueBody* opaque = nullptr;
    if (script::Convert<OpaqueBody*>::read(L, idx, opaque) && opaque) return &opaque->value;
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kBodies) != LUA_TTABLE) {
        lua_pop(L, 1);
        return nullptr;
    }
    lua_pushvalue(L, idx);
    lua_rawget(L, -2);
    OpaqueBody* body = nullptr;
    const bool found = script::Convert<OpaqueBody*>::read(L, -1, body) && body;
    lua_pop(L, 2);
    return found ? &body->value : nullptr;
}

}  // namespace

// A second pusher for the same type replaces the first.
void addScriptBodyPusher(std::type_index type, ScriptBodyPusher pusher) {
    pushers()[type] = pusher;
}

// Leaves a value on the stack in either case; false only says that the body went out as an opaque
// object.
bool pushScriptBody(lua_State* L, const std::any& body) {
    if (!body.has_value()) {
        lua_pushnil(L);
        return true;
    }
    if (pushIf<bool>(L, body) || pushIf<int32_t>(L, body) || pushIf<int64_t>(L, body) ||
        pushIf<uint32_t>(L, body) || pushIf<double>(L, body) || pushIf<float>(L, body) ||
        pushIf<std::string>(L, body) || pushIf<script::Ref>(L, body)) {
        return true;
    }
    if (const char* const* s = std::any_cast<const char*>(&body)) {
        script::Convert<const char*>::push(L, *s);
        return true;
    }
    if (!pushIf<std::vector<std::string>>(L, body)) {
        auto it = pushers().find(body.type());
        if (it == pushers().end()) {
            script::Convert<OpaqueBody>::push(L, OpaqueBody{body});
            return false;
        }
        // The pusher must leave its value on top of the stack, where rememberBody looks for it.
        it->second(L, body);
    }
    rememberBody(L, -1, body);
    return true;
}

std::any readScriptBody(lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return {};
        case LUA_TBOOLEAN:
            return lua_toboolean(L, idx) != 0;
        case LUA_TNUMBER:
            // A Lua integer 7 is read as int64_t whatever type it had in C++, so BodyAs<int32_t>()
            // gives null for it.
            if (lua_isinteger(L, idx)) return static_cast<int64_t>(lua_tointeger(L, idx));
            return static_cast<double>(lua_tonumber(L, idx));
        case LUA_TSTRING: {
            size_t n = 0;
            // Taking the length from Lua keeps zero bytes inside the string.
            const char* s = lua_tolstring(L, idx, &n);
            return std::string(s, n);
        }
        default:
            if (const std::any* body = rememberedBody(L, idx)) {
                // A list the script may have edited is read again; other bodies come back as they were.
                if (body->type() == typeid(std::vector<std::string>) && lua_type(L, idx) == LUA_TTABLE) {
                    std::vector<std::string> list;
                    // If the edited table no longer reads as a list of strings, the remembered
                    // body is returned instead.
                    if (script::Convert<std::vector<std::string>>::read(L, idx, list)) return list;
                }
                return *body;
            }
            // A table, function or other object with no remembered body stays a reference to the
            // Lua value.
            return script::Ref::fromStack(L, idx);
    }
}

}  // namespace mvc

namespace script {

// Scripts get a fresh table, so assigning to its fields does not change the C++ notification. An
// empty body leaves Body unset, since storing nil adds no field.
void Convert<mvc::Notification>::push(lua_State* L, const mvc::Notification& n) {
    lua_createtable(L, 0, 3);
    lua_pushlstring(L, n.Name().data(), n.Name().size());
    lua_setfield(L, -2, "Name");
    mvc::pushScriptBody(L, n.Body());
    lua_setfield(L, -2, "Body");
    lua_pushlstring(L, n.Type().data(), n.Type().size());
    lua_setfield(L, -2, "Type");
}

void Convert<mvc::CommandFactory>::push(lua_State* L, const mvc::CommandFactory& c) {
    // The static initialiser binds the class once, before its first object is pushed.
    static const bool bound = [] {
        bindClass<mvc::CommandFactory>().name("MVC.CommandType").readonly("name", &mvc::CommandFactory::name);
        return true;
    }();
    (void)bound;
    // Lua shares ownership of a copy, so the script's object does not depend on how long c lives.
    auto copy = std::make_shared<mvc::CommandFactory>(c);
    mvc::CommandFactory* p = copy.get();
    pushObject(L, p, detail::Life{{}, false, std::move(copy)});
}

bool Convert<mvc::CommandFactory>::read(lua_State* L, int idx, mvc::CommandFactory& out) {
    idx = lua_absindex(L, idx);
    // A table is taken as a script-defined command and turned into a factory; anything else must
    // be a factory object pushed earlier.
    if (lua_type(L, idx) == LUA_TTABLE) {
        out = MVC::ScriptCommand::typeOf(Ref::fromStack(L, idx));
        return true;
    }
    mvc::CommandFactory* type = nullptr;
    if (!Convert<mvc::CommandFactory*>::read(L, idx, type) || !type) return false;
    out = *type;
    return true;
}

bool Convert<mvc::Notification>::read(lua_State* L, int idx, mvc::Notification& out) {
    // The fields pushed below would shift a relative index, so it is made absolute first.
    idx = lua_absindex(L, idx);
    if (lua_type(L, idx) != LUA_TTABLE) return false;
    script::rawField(L, idx, "Name");
    script::rawField(L, idx, "Type");
    // Name is at -2 and Type at -1. Checking the exact Lua type refuses a number as Name, which
    // lua_tostring would convert; a missing Type counts as empty. On refusal out is left
    // unchanged.
    const bool ok = lua_type(L, -2) == LUA_TSTRING && (lua_isnil(L, -1) || lua_type(L, -1) == LUA_TSTRING);
    if (ok) {
        std::string name = lua_tostring(L, -2);
        std::string type = lua_isnil(L, -1) ? std::string() : lua_tostring(L, -1);
        script::rawField(L, idx, "Body");
        std::any body = mvc::readScriptBody(L, -1);
        lua_pop(L, 1);
        out = mvc::Notification(std::move(name), std::move(body), std::move(type));
    }
    // Drops Name and Type on both paths, so the stack ends as it began.
    lua_pop(L, 2);
    return ok;
}

}  // namespace script
