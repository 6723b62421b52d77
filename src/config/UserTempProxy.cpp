/*
 * Serves the player level table by position: a level number is turned into a row index, and
 * UserLevelId is not consulted. The next-level lookup goes through the plain one, so both share
 * its bounds check and give null outside the table. The field list and the two binding functions
 * describe the same rows to the table code and to scripts.
 */
#include "config/UserTempProxy.h"

#include <limits>

#include "config/TableAccess.h"
#include "config/TableScriptValues.h"

namespace LocalDB {

// Built once, on the first call, and shared afterwards. A new column has to be added here and in
// scriptBind, since the two lists are separate.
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

// Level 1 is index 0, so with 500 rows level 500 reads index 499 and level 501 gives null. Testing
// level < 1 first also keeps level - 1 from overflowing.
UserTempProxy::RowPtr UserTempProxy::GetLevelInfo(int64_t level) const {
    if (level < 1 || level - 1 >= static_cast<int64_t>(tempList.size())) return nullptr;
    return tempList[static_cast<size_t>(level - 1)];
}

// The largest int64_t is turned away before the addition, which would overflow. Level 0 yields the
// first row; the last level yields null.
UserTempProxy::RowPtr UserTempProxy::GetNexLevelInfo(int64_t level) const {
    if (level == std::numeric_limits<int64_t>::max()) return nullptr;
    return GetLevelInfo(level + 1);
}

UserTempProxy::RowPtr UserTempProxy::GetMaxLevel() const {
    return tempList.empty() ? nullptr : tempList.back();
}

void UserTempData::scriptBind(script::Binder<UserTempData>& b) {
    b.readonly("UserLevelId", &UserTempData::UserLevelId)
        .readonly("Exp", &UserTempData::Exp)
        .readonly("Coins", &UserTempData::Coins)
        .readonly("VipExp", &UserTempData::VipExp)
        .readonly("BetLevel", &UserTempData::BetLevel)
        .readonly("FreeCoins", &UserTempData::FreeCoins)
        .readonly("BetParam", &UserTempData::BetParam)
        .readonly("Jades", &UserTempData::Jades)
        .readonly("RechargeParameter", &UserTempData::RechargeParameter)
        .readonly("giftid", &UserTempData::giftid)
        .readonly("Bet3Param", &UserTempData::Bet3Param);
}

void UserTempProxy::scriptBind(script::Binder<UserTempProxy>& b) {
    bindTable(b)
        .function("getProxy", &UserTempProxy::getProxy)
        .method("GetLevelInfo", &UserTempProxy::GetLevelInfo)
        .method("GetNexLevelInfo", &UserTempProxy::GetNexLevelInfo)
        .method("GetMaxLevel", &UserTempProxy::GetMaxLevel);
}

}  // namespace LocalDB

SCRIPT_GLOBAL_CLASS(LocalDB::UserTempData);
SCRIPT_GLOBAL_CLASS(LocalDB::UserTempProxy);
