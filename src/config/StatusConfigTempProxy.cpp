/*
 * Names the columns of the status level rows, looks up a level or the one after it, and binds
 * record and table for scripts. The next-level search adds one and goes through GetLevelInfo, so
 * both treat duplicates and misses alike. GetProxy fetches the registered table and can return
 * null.
 */
#include "config/StatusConfigTempProxy.h"

#include <limits>

#include "config/TableAccess.h"
#include "config/TableScriptValues.h"

namespace LocalDB {

const FieldList<StatusConfigTempData>& StatusConfigTempData::Fields() {
    static const FieldList<StatusConfigTempData> fields{
        LOCALDB_FIELD(StatusConfigTempData, Level),
        LOCALDB_FIELD(StatusConfigTempData, Describe),
        LOCALDB_FIELD(StatusConfigTempData, RequiredExperience),
        LOCALDB_FIELD(StatusConfigTempData, BuyRate),
        LOCALDB_FIELD(StatusConfigTempData, ActiveRewardRate),
        LOCALDB_FIELD(StatusConfigTempData, DailyTurntableRate),
    };
    return fields;
}

StatusConfigTempProxy* StatusConfigTempProxy::GetProxy() {
    return registered<StatusConfigTempProxy>();
}

StatusConfigTempProxy::RowPtr StatusConfigTempProxy::GetLevelInfo(int64_t level) const {
    // Searching from the back lets the later of two rows with the same Level win. The 32-bit Level
    // is widened for the comparison, so a level beyond that range finds nothing.
    for (auto it = tempList.rbegin(); it != tempList.rend(); ++it)
        if ((*it)->Level == level) return *it;
    return nullptr;
}

StatusConfigTempProxy::RowPtr StatusConfigTempProxy::GetNexLevelInfo(int64_t level) const {
    // Adding one to the largest int64_t would be signed overflow, which is undefined behaviour, so
    // this value is answered before the addition.
    if (level == std::numeric_limits<int64_t>::max()) return nullptr;
    // With rows for levels 1 to 10, level 9 gives row 10, and level 10 gives null because there is
    // no row 11. Callers must handle that at the top level.
    return GetLevelInfo(level + 1);
}

void StatusConfigTempData::scriptBind(script::Binder<StatusConfigTempData>& b) {
    b.readonly("Level", &StatusConfigTempData::Level)
        .readonly("Describe", &StatusConfigTempData::Describe)
        .readonly("RequiredExperience", &StatusConfigTempData::RequiredExperience)
        .readonly("BuyRate", &StatusConfigTempData::BuyRate)
        .readonly("ActiveRewardRate", &StatusConfigTempData::ActiveRewardRate)
        .readonly("DailyTurntableRate", &StatusConfigTempData::DailyTurntableRate);
}

void StatusConfigTempProxy::scriptBind(script::Binder<StatusConfigTempProxy>& b) {
    // GetProxy is static and so is bound as a function; the lookups need a table object and are
    // bound as methods.
    bindTable(b)
        .function("GetProxy", &StatusConfigTempProxy::GetProxy)
        .method("GetLevelInfo", &StatusConfigTempProxy::GetLevelInfo)
        .method("GetNexLevelInfo", &StatusConfigTempProxy::GetNexLevelInfo)
        .method("GetDataList", &StatusConfigTempProxy::GetDataList);
}

}  // namespace LocalDB

SCRIPT_GLOBAL_CLASS(LocalDB::StatusConfigTempData);
SCRIPT_GLOBAL_CLASS(LocalDB::StatusConfigTempProxy);
