#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// 64-bit arithmetic that stops at the ends of the range instead of wrapping: counts, coins and
// times from a server or a file may be anything.
namespace saturating {

inline std::int64_t add(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

inline std::int64_t sub(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    return b > 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

inline std::int64_t mul(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (!__builtin_mul_overflow(a, b, &out)) return out;
    return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min()
                              : std::numeric_limits<std::int64_t>::max();
}

// The whole units of a double amount (truncated), at most the largest int64; 0 for a negative or
// non-finite amount, which the caller logs where it is bad data.
inline std::int64_t wholePart(double amount) {
    const double whole = std::trunc(amount);
    if (!std::isfinite(whole) || whole <= 0) return 0;
    constexpr double kMax = static_cast<double>(std::numeric_limits<std::int64_t>::max());  // 2^63
    return whole >= kMax ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(whole);
}

}  // namespace saturating
