#pragma once

#include <initializer_list>
#include <string>

#include "engine/Debug.h"

// A child an item should have, and whether it was found.
struct ItemChild {
    bool found;
    const char* name;
};

// Logs the child the item of `who` lacks: `who: the item lacks its child "name"`.
inline void logMissingChild(const std::string& who, const char* name) {
    engine::Debug::LogError(who + ": the item lacks its child \"" + name + "\"");
}

// Logs each child that was not found, in the order given.
inline void logMissingChildren(const std::string& who, std::initializer_list<ItemChild> children) {
    for (const ItemChild& child : children)
        if (!child.found) logMissingChild(who, child.name);
}
