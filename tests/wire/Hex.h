/*
 * Turns hex text into bytes and back, so that tests can state wire data readably; hexBytes accepts
 * what toHex prints.
 */
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

// "08 96 01" -> the three bytes; spaces are optional.
inline std::string hexBytes(std::string_view hex) {
    std::string out;
    // The high half of the current pair, or -1 between pairs. Spaces leave it alone, so "0 8" is
    // one byte. Upper-case digits throw.
    int hi = -1;
    for (char c : hex) {
        if (c == ' ') continue;
        int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (v < 0) throw std::invalid_argument("bad hex");
        if (hi < 0) {
            hi = v;
        } else {
            out.push_back(static_cast<char>(hi << 4 | v));
            hi = -1;
        }
    }
    if (hi >= 0) throw std::invalid_argument("odd hex");
    return out;
}

inline std::string toHex(std::string_view bytes) {
    std::string out;
    // Room for a space, two digits and the closing zero.
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, out.empty() ? "%02x" : " %02x", c);
        out += b;
    }
    return out;
}
