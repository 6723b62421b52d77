#pragma once

#include <cstdint>
#include <string>

// Number texts for counts and prizes.
class DigitalFormatTool {
public:
    // Whole number with "," between groups of three; 0 gives "0".
    static std::string DigitalToTakeComma(int64_t num);
    // The same, but 0 gives the empty text.
    static std::string DigitalToTakeComma2(int64_t num);
    // Short form with one decimal and K, M, B or T; below 1,000 the plain number.
    static std::string DigitalToSimplify(int64_t num);
    // As DigitalToSimplify, with the decimal rounded down.
    static std::string DigitalToSimplifyFloor(int64_t num);
    // The first `places` characters of the number's text, or the last -places ones.
    static std::string TakeDecimalPlaces(int64_t num, int places);
};
