#pragma once

#include <cstdint>

#include "config/LocalDBTemp.h"
#include "config/RowFields.h"

namespace LocalDB {

struct BetLevelTempData {
    float BetCoins = 0;
    int32_t LevelId = 0;
    int32_t JackpotBet = 0;

    static const FieldList<BetLevelTempData>& Fields();
    static void scriptBind(script::Binder<BetLevelTempData>& b);
};

// Bet factors by player level (8888 and 9999: the rows of jackpot machines).
class BetLevelTempProxy : public LocalDBTemp<BetLevelTempData> {
public:
    using LocalDBTemp::LocalDBTemp;
    static void scriptBind(script::Binder<BetLevelTempProxy>& b);

    // The rows of LevelId 8888 when isJackpotType is 2, 9999 when it is 1, else LevelId = maxlevel.
    RowList getTempByGameId(int64_t maxlevel, int isJackpotType) const;
};

}  // namespace LocalDB
