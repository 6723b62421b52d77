#pragma once

#include <cstdint>

#include "config/LocalDBTemp.h"
#include "config/RowFields.h"

namespace LocalDB {

struct UserTempData {
    int32_t UserLevelId = 0;
    double Exp = 0;
    double Coins = 0;
    int32_t VipExp = 0;
    int32_t BetLevel = 0;
    int32_t FreeCoins = 0;
    float BetParam = 0;
    int32_t Jades = 0;
    int32_t RechargeParameter = 0;
    int32_t giftid = 0;
    float Bet3Param = 0;

    static const FieldList<UserTempData>& Fields();
    static void scriptBind(script::Binder<UserTempData>& b);
};

// Player levels: row n is level n.
class UserTempProxy : public LocalDBTemp<UserTempData> {
public:
    using LocalDBTemp::LocalDBTemp;
    static void scriptBind(script::Binder<UserTempProxy>& b);

    // The registered table, or an empty one when the level table is not loaded.
    static UserTempProxy* getProxy();
    // Row level - 1; none outside the table.
    RowPtr GetLevelInfo(int64_t level) const;
    RowPtr GetNexLevelInfo(int64_t level) const;
    // The last row; none when the table is empty.
    RowPtr GetMaxLevel() const;
};

}  // namespace LocalDB
