#include "core/NumberUtil.h"

#include <cmath>
#include <cstddef>

#include <fmt/format.h>

namespace {

struct Unit {
    double size;
    char letter;
};

constexpr Unit kK{1e3, 'K'}, kM{1e6, 'M'}, kB{1e9, 'B'}, kT{1e12, 'T'};

std::string nonFinite(double a) {
    return std::isnan(a) ? "NaN" : a > 0 ? "Infinity" : "-Infinity";
}

// "###,###": rounded to a whole number (halves away from zero), digits grouped in
// threes; the empty text when the value rounds to 0.
std::string layout(double v) {
    double r = std::round(v);
    if (r == 0) return "";
    std::string digits = fmt::format("{:.0f}", std::fabs(r));
    std::string out = r < 0 ? "-" : "";
    size_t lead = digits.size() % 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (i + 3 - lead) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// The whole-number layout, except that 0 itself reads "0".
std::string whole(double v) { return v == 0 ? "0" : layout(v); }

// One decimal, halves to even (the default rounding mode).
double round1(double x) {
    return std::fabs(x) < 1e300 ? std::nearbyint(x * 10) / 10 : x;
}

// a / unit to one decimal and the unit's letter; a quotient that rounds up to
// 1000 is shown in the next unit ("1M", not "1000K").
std::string shortForm(double a, const Unit* units, size_t count) {
    size_t u = 0;
    while (u + 1 < count && a >= units[u + 1].size)
        ++u;
    double q = round1(a / units[u].size);
    while (q >= 1000 && u + 1 < count)
        q = round1(a / units[++u].size);
    return fmt::format("{}{}", q, units[u].letter);
}

}  // namespace

std::string NumberUtil::NumberToString(double a) {
    if (!std::isfinite(a)) return nonFinite(a);
    if (a < 10000) return whole(a);
    static constexpr Unit units[] = {kK, kM, kB};
    return shortForm(a, units, 3);
}

std::string NumberUtil::NumberToStringM(double a) {
    if (!std::isfinite(a)) return nonFinite(a);
    if (a < 10000) return whole(a);
    static constexpr Unit units[] = {kK, kM};
    return shortForm(a, units, 2);
}

std::string NumberUtil::NumberToStringK(double a) {
    if (!std::isfinite(a)) return nonFinite(a);
    if (a < 10000) return whole(a);
    return layout(round1(a / 1000)) + "K";
}

std::string NumberUtil::NumberToStringP(double a) {
    if (!std::isfinite(a)) return nonFinite(a);
    return whole(a);
}

std::string NumberUtil::GroupedFormat(double a) {
    if (!std::isfinite(a)) return nonFinite(a);
    return layout(a);
}

std::string NumberUtil::NumberToString2(double a) {
    if (!std::isfinite(a)) return nonFinite(a);
    // Negative amounts read as their size with a minus sign.
    double m = std::fabs(a);
    std::string sign = a < 0 ? "-" : "";
    if (m < 1000) {
        std::string s = layout(std::floor(m));
        return s.empty() ? "0" : sign + s;
    }
    Unit unit = m < 1e6 ? kK : m < 1e9 ? kM : m < 1e12 ? kB : kT;
    return sign + layout(std::floor(m / unit.size)) + unit.letter;
}
