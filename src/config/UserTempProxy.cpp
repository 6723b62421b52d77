#include "config/UserTempProxy.h"

#include <limits>

#include "config/TableAccess.h"

namespace LocalDB {

const FieldList<UserTempData>& UserTempData::Fields() {
    static const FieldList<UserTempData> fields{
        LOCALDB_FIELD(UserTempData, UserLevelId),
        LOCALDB_FIELD(UserTempData, Exp),
        LOCALDB_FIELD(UserTempData, Coins),
        LOCALDB_FIELD(UserTempData, VipExp),
        LOCALDB_FIELD(UserTempData, BetLevel),
        LOCALDB_FIELD(UserTempData, FreeCoins),
        LOCALDB_FIELD(UserTempData, BetParam),
        LOCALDB_FIELD(UserTempData, Jades),
        LOCALDB_FIELD(UserTempData, RechargeParameter),
        LOCALDB_FIELD(UserTempData, giftid),
        LOCALDB_FIELD(UserTempData, Bet3Param),
    };
    return fields;
}

UserTempProxy* UserTempProxy::getProxy() {
    return registeredOrEmpty<UserTempProxy>();
}

UserTempProxy::RowPtr UserTempProxy::GetLevelInfo(int64_t level) const {
    if (level < 1 || level - 1 >= static_cast<int64_t>(tempList.size())) return nullptr;
    return tempList[static_cast<size_t>(level - 1)];
}

UserTempProxy::RowPtr UserTempProxy::GetNexLevelInfo(int64_t level) const {
    if (level == std::numeric_limits<int64_t>::max()) return nullptr;
    return GetLevelInfo(level + 1);
}

UserTempProxy::RowPtr UserTempProxy::GetMaxLevel() const {
    return tempList.empty() ? nullptr : tempList.back();
}

}  // namespace LocalDB
