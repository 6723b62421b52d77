#pragma once

#include <string>

#include "core/NumberUtil.h"

// The number format "###,###": the whole number (halves away from zero) grouped by ",", and the
// empty text for zero, where NumberToStringP writes "0".
inline std::string groupedNumber(double value) {
    return value == 0 ? std::string() : NumberUtil::NumberToStringP(value);
}
