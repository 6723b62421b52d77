#include "engine/Object.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

namespace {
int nextObjectId = 1;
}

Object::Object() : id_(nextObjectId++) {}

Object::~Object() = default;

std::string Object::fullTypeName() const {
    return demangledTypeName(typeid(*this).name());
}

std::string demangledTypeName(const char* mangled) {
    int status = 0;
    char* raw = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && raw) ? raw : mangled;
    std::free(raw);
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    // Names are the same whether or not a class sits in an unnamed namespace (scripts see them so too).
    const std::string anon = "(anonymous namespace).";
    for (size_t at; (at = out.find(anon)) != std::string::npos;)
        out.erase(at, anon.size());
    return out;
}

}  // namespace engine
