#pragma once

#include <string_view>

#include "uikit/Object.h"

// Child lookup by a dotted path from any object.
class GObjectUtils {
public:
    // "a.b.c" from start: child c of child b of child a. None without a start object or when a name
    // is not found; the walk stops at the first object that is not a component and answers it.
    static uikit::Object* GetChildByPath(uikit::Object* start, std::string_view path);
};
