#pragma once

#include <string>

#include "script/Binding.h"

// A record offered to scripts; the client itself does not use it.
struct LuaValueInfo {
    std::string name;
    std::string valueType;
    std::string valueStr;
    bool isValue = false;

    static void scriptBind(script::Binder<LuaValueInfo>& b) {
        b.field("name", &LuaValueInfo::name)
            .field("valueType", &LuaValueInfo::valueType)
            .field("valueStr", &LuaValueInfo::valueStr)
            .field("isValue", &LuaValueInfo::isValue);
    }
};
