#pragma once

#include "core/AppReg.h"

namespace LocalDB {

// The registered table T, or none (also when the registry is gone).
template <class T>
T* registered() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveProxy<T>() : nullptr;
}

// The registered table T, or an empty table of that type when none is registered, so a caller can
// query it without testing for none. The empty one is never registered.
template <class T>
T* registeredOrEmpty() {
    if (T* table = registered<T>()) return table;
    static T empty(MVC::AppReg::keyOf<T>());
    return &empty;
}

}  // namespace LocalDB
