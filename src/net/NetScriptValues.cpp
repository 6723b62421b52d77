/*
 * Copies a ParamVO to and from a Lua table and registers the script members of the two wire
 * records. Both directions copy, so editing the table in a script leaves the C++ record as it was.
 */
#include "net/NetScriptValues.h"

#include "wire/ServerInfoVO.h"

namespace script {

// Leaves one new table on the stack: each list is pushed above it, which puts the table at -2, and
// lua_setfield pops the list again.
void Convert<ParamVO>::push(lua_State* L, const ParamVO& p) {
    lua_createtable(L, 0, 4);
    Convert<std::vector<std::string>>::push(L, p.strValues);
    lua_setfield(L, -2, "strValues");
    Convert<std::vector<std::int32_t>>::push(L, p.intValues);
    lua_setfield(L, -2, "intValues");
    Convert<std::vector<std::int64_t>>::push(L, p.longValues);
    lua_setfield(L, -2, "longValues");
    Convert<std::vector<std::string>>::push(L, p.data);
    lua_setfield(L, -2, "data");
}

namespace {

// An absent list stays empty; one that is there must convert whole.
template <class V>
bool readList(lua_State* L, int idx, const char* key, V& out) {
    // The pushed field is popped on both outcomes, so a failed read leaves the stack balanced.
    script::rawField(L, idx, key);
    const bool ok = lua_isnil(L, -1) || Convert<V>::read(L, -1, out);
    lua_pop(L, 1);
    return ok;
}

}  // namespace

bool Convert<ParamVO>::read(lua_State* L, int idx, ParamVO& out) {
    // readList pushes values, so a relative index would shift: -1 would then name the field just
    // pushed instead of the table.
    idx = lua_absindex(L, idx);
    if (lua_type(L, idx) != LUA_TTABLE) return false;
    // Filled aside and moved out at the end, so a failure in a later list leaves `out` untouched;
    // an empty table gives four empty lists.
    ParamVO p;
    if (!readList(L, idx, "strValues", p.strValues) || !readList(L, idx, "intValues", p.intValues) ||
        !readList(L, idx, "longValues", p.longValues) || !readList(L, idx, "data", p.data)) {
        return false;
    }
    out = std::move(p);
    return true;
}

}  // namespace script

void bindNetScriptValues() {
    static const bool bound = [] {
        script::bindClass<MessageVO>()
            .name("MessageVO")
            .field("action", &MessageVO::action)
            .field("phase", &MessageVO::phase)
            .property("data", [](MessageVO& m) { return m.data; })
            .field("sendAt", &MessageVO::sendAt)
            .field("futureId", &MessageVO::futureId)
            .field("clientNumId", &MessageVO::clientNumId)
            .field("name", &MessageVO::name)
            .field("errorCode", &MessageVO::errorCode)
            .field("isEncrypt", &MessageVO::isEncrypt)
            .field("token", &MessageVO::token)
            .field("seqNum", &MessageVO::seqNum);
        script::bindClass<ServerInfoVO>()
            .name("ServerInfoVO")
            .field("appId", &ServerInfoVO::appId)
            .field("ip", &ServerInfoVO::ip)
            .field("onlineNum", &ServerInfoVO::onlineNum)
            .field("tport", &ServerInfoVO::tport)
            .field("wport", &ServerInfoVO::wport)
            .field("hport", &ServerInfoVO::hport)
            .field("gameId", &ServerInfoVO::gameId);
        return true;
    }();
    (void)bound;
}
