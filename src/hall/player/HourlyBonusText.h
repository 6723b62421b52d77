#pragma once

#include <string>

#include "core/NumberUtil.h"
#include "player/UserProxy.h"

// The player's hourly bonus as the level views write it ("###,###": empty for none, also without
// the player's proxy).
inline std::string hourlyBonusText(UserProxy* user) {
    return NumberUtil::GroupedFormat(user ? user->HourlyBonus() : 0);
}
