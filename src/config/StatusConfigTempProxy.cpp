#include "config/StatusConfigTempProxy.h"

#include <limits>

#include "config/TableAccess.h"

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
    for (auto it = tempList.rbegin(); it != tempList.rend(); ++it)
        if ((*it)->Level == level) return *it;
    return nullptr;
}

StatusConfigTempProxy::RowPtr StatusConfigTempProxy::GetNexLevelInfo(int64_t level) const {
    if (level == std::numeric_limits<int64_t>::max()) return nullptr;
    return GetLevelInfo(level + 1);
}

}  // namespace LocalDB
