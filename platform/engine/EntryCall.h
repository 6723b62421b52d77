#pragma once

#include <exception>
#include <string>
#include <typeinfo>

#include "engine/Debug.h"
#include "engine/Object.h"

namespace engine::detail {

// Runs one life-cycle entry; an exception stops at the frame loop's boundary and is logged.
// The entry may destroy its own object, so the name for the message is taken first.
template <class F>
void guarded(const Object& o, const char* entry, F&& f) {
    const std::type_info& type = typeid(o);
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogError(std::string(entry) + " of " + demangledTypeName(type.name()) + " failed: " + e.what());
    } catch (...) {
        Debug::LogError(std::string(entry) + " of " + demangledTypeName(type.name()) + " failed");
    }
}

}  // namespace engine::detail
