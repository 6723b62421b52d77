#include "net/NetScriptValues.h"

namespace script {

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
        return true;
    }();
    (void)bound;
}
