#pragma once

#include <string>

// Coin amounts as texts: whole numbers grouped by "," below 10,000, and short
// forms with K, M, B and T above.
class NumberUtil {
public:
    // "0", "1,234", "12.3K", "4.5M", "1.2B".
    static std::string NumberToString(double a);
    // Whole units rounded down: "999", "12K", "4M", "150B", "2T".
    static std::string NumberToString2(double a);
    // Whole thousands: "1,234", "12K", "1,235K".
    static std::string NumberToStringK(double a);
    // As NumberToString, with M as the largest unit.
    static std::string NumberToStringM(double a);
    // The whole number grouped by ",": "0", "1,234,567".
    static std::string NumberToStringP(double a);
    // The format "###,###": the whole number (halves away from zero) grouped by ",", and the empty
    // text for 0 (and whatever rounds to it): "", "3", "-1,235".
    static std::string GroupedFormat(double a);
};
