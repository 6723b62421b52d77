#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace engine {

// Names of bundles, assets and folders match without regard to ASCII case, as the engine's do.
inline std::string lowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    });
    return text;
}

inline bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto low = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
               return low(static_cast<unsigned char>(x)) == low(static_cast<unsigned char>(y));
           });
}

}  // namespace engine
