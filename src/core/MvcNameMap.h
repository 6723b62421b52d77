#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mvc {

// Maps keyed by name that can be searched with a string_view without making a string.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <class V>
using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

}  // namespace mvc
