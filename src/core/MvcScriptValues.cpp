#include "core/MvcScriptValues.h"

#include <cstdint>
#include <unordered_map>

namespace mvc {

namespace {

std::unordered_map<std::type_index, ScriptBodyPusher>& pushers() {
    static std::unordered_map<std::type_index, ScriptBodyPusher> table;
    return table;
}

template <class T>
bool pushIf(lua_State* L, const std::any& body) {
    if (const T* v = std::any_cast<T>(&body)) {
        script::Convert<T>::push(L, *v);
        return true;
    }
    return false;
}

}  // namespace

void addScriptBodyPusher(std::type_index type, ScriptBodyPusher pusher) {
    pushers()[type] = pusher;
}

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
    if (auto it = pushers().find(body.type()); it != pushers().end()) {
        it->second(L, body);
        return true;
    }
    lua_pushnil(L);
    return false;
}

std::any readScriptBody(lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return {};
        case LUA_TBOOLEAN:
            return lua_toboolean(L, idx) != 0;
        case LUA_TNUMBER:
            if (lua_isinteger(L, idx)) return static_cast<int64_t>(lua_tointeger(L, idx));
            return static_cast<double>(lua_tonumber(L, idx));
        case LUA_TSTRING: {
            size_t n = 0;
            const char* s = lua_tolstring(L, idx, &n);
            return std::string(s, n);
        }
        default:
            return script::Ref::fromStack(L, idx);
    }
}

}  // namespace mvc

namespace script {

void Convert<std::vector<std::string>>::push(lua_State* L, const std::vector<std::string>& v) {
    lua_createtable(L, static_cast<int>(v.size()), 0);
    for (size_t i = 0; i < v.size(); ++i) {
        lua_pushlstring(L, v[i].data(), v[i].size());
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
}

bool Convert<std::vector<std::string>>::read(lua_State* L, int idx, std::vector<std::string>& out) {
    idx = lua_absindex(L, idx);
    if (lua_type(L, idx) != LUA_TTABLE) return false;
    std::vector<std::string> values;
    const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, idx));
    for (lua_Integer i = 1; i <= n; ++i) {
        lua_rawgeti(L, idx, i);
        const bool isText = lua_type(L, -1) == LUA_TSTRING;
        if (isText) {
            size_t len = 0;
            const char* s = lua_tolstring(L, -1, &len);
            values.emplace_back(s, len);
        }
        lua_pop(L, 1);
        if (!isText) return false;
    }
    out = std::move(values);
    return true;
}

void Convert<mvc::Notification>::push(lua_State* L, const mvc::Notification& n) {
    lua_createtable(L, 0, 3);
    lua_pushlstring(L, n.Name().data(), n.Name().size());
    lua_setfield(L, -2, "Name");
    mvc::pushScriptBody(L, n.Body());
    lua_setfield(L, -2, "Body");
    lua_pushlstring(L, n.Type().data(), n.Type().size());
    lua_setfield(L, -2, "Type");
}

}  // namespace script
