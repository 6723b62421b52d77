#pragma once

// How the configuration tables reach scripts: a row as the shared row itself (rows never change
// once read, so it serves as a copy the script keeps alive; its members are read-only), a missing
// row as nil, and the members every table has.

#include <lua.hpp>

#include <memory>
#include <string>

#include "core/AbsractProxy.h"
#include "script/Binding.h"

namespace script {

template <class T>
requires Record<T>
struct Convert<std::shared_ptr<const T>> {
    static std::string name() { return Convert<T*>::name(); }
    static void push(lua_State* L, const std::shared_ptr<const T>& row) {
        if (!row) {
            lua_pushnil(L);
            return;
        }
        pushObject(L, row.get(), detail::Life{{}, false, row});
    }
};

}  // namespace script

namespace LocalDB {

// The proxy base and the rows in file order (GetData), for a table's scriptBind.
template <class P>
script::Binder<P>& bindTable(script::Binder<P>& b) {
    return b.template base<MVC::AbsractProxy>().method("GetData", &P::GetData);
}

}  // namespace LocalDB
