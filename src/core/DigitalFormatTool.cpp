#include "core/DigitalFormatTool.h"

#include <array>

namespace {

std::string groupThousands(int64_t num) {
    // Work on the magnitude as unsigned so INT64_MIN has a value too.
    uint64_t mag = num < 0 ? 0 - static_cast<uint64_t>(num) : static_cast<uint64_t>(num);
    std::string digits = std::to_string(mag);
    std::string out;
    int lead = static_cast<int>(digits.size() % 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (static_cast<int>(i) - lead) % 3 == 0) out += ',';
        out += digits[i];
    }
    return num < 0 ? "-" + out : out;
}

struct Band {
    int64_t below;  // first value past the band
    int64_t divisor;
    char letter;
};

// Each band starts where its divisor makes the quotient reach 1000 of the band below.
constexpr std::array<Band, 4> kBands{{
    {1'000'000, 1'000, 'K'},
    {1'000'000'000, 1'000'000, 'M'},
    {1'000'000'000'000, 1'000'000'000, 'B'},
    {INT64_MAX, 1'000'000'000'000, 'T'},
}};

// Tenths of num / divisor, exact: rounded half up (num is positive) or down.
int64_t tenthsOf(int64_t num, int64_t divisor, bool floorDecimal) {
    __int128 scaled = static_cast<__int128>(num) * 10;
    return static_cast<int64_t>(floorDecimal ? scaled / divisor : (scaled * 2 + divisor) / (2 * divisor));
}

std::string simplify(int64_t num, bool floorDecimal) {
    if (num < 1000) return std::to_string(num);
    size_t b = 0;
    while (b + 1 < kBands.size() && num >= kBands[b].below) ++b;
    int64_t tenths = tenthsOf(num, kBands[b].divisor, floorDecimal);
    // A value that rounds up to 1000 of a band reads as 1.0 of the next one.
    if (tenths >= 10000 && b + 1 < kBands.size()) tenths = tenthsOf(num, kBands[++b].divisor, floorDecimal);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + kBands[b].letter;
}

}  // namespace

std::string DigitalFormatTool::DigitalToTakeComma(int64_t num) { return groupThousands(num); }

std::string DigitalFormatTool::DigitalToTakeComma2(int64_t num) { return num == 0 ? "" : groupThousands(num); }

std::string DigitalFormatTool::DigitalToSimplify(int64_t num) { return simplify(num, false); }

std::string DigitalFormatTool::DigitalToSimplifyFloor(int64_t num) { return simplify(num, true); }

std::string DigitalFormatTool::TakeDecimalPlaces(int64_t num, int places) {
    std::string s = std::to_string(num);
    size_t len = s.size();
    if (places >= 0) return s.substr(0, std::min(static_cast<size_t>(places), len));
    size_t n = std::min(static_cast<size_t>(-static_cast<int64_t>(places)), len);
    return s.substr(len - n);
}
