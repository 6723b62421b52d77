/*
 * Turns a callback's identity into readable text for the debug log, which CallbackList::Clear
 * writes once per dropped callback.
 */
#include "assets/CallbackList.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/Debug.h"

std::string callbackName(const engine::CallbackId& id) {
    using Kind = engine::CallbackId::Kind;
    if (id.kind == Kind::key) return id.key;
    if (id.kind == Kind::function || id.kind == Kind::member) {
        int status = 0;
        // __cxa_demangle allocates its result with malloc, hence free as the deleter.
        std::unique_ptr<char, void (*)(void*)> name(
            abi::__cxa_demangle(id.type.name(), nullptr, nullptr, &status), std::free);
        return status == 0 && name ? name.get() : id.type.name();
    }
    return "handler";
}

void logCallbackCleared(const engine::CallbackId& id) {
    engine::Debug::Log(callbackName(id));
}
