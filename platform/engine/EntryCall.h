#pragma once

#include <exception>
#include <string>

#include "engine/Debug.h"
#include "engine/Object.h"

namespace engine::detail {

// Runs one life-cycle entry; an exception stops at the frame loop's boundary and is logged.
template <class F>
void guarded(const Object& o, const char* entry, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogError(std::string(entry) + " of " + o.fullTypeName() + " failed: " + e.what());
    } catch (...) {
        Debug::LogError(std::string(entry) + " of " + o.fullTypeName() + " failed");
    }
}

}  // namespace engine::detail
