#pragma once

#include <cstdint>
#include <string>

#include "config/LocalDBTemp.h"
#include "config/RowFields.h"

namespace LocalDB {

struct StatusConfigTempData {
    int32_t Level = 0;
    std::string Describe;
    int32_t RequiredExperience = 0;
    float BuyRate = 0;
    float ActiveRewardRate = 0;
    float DailyTurntableRate = 0;

    static const FieldList<StatusConfigTempData>& Fields();
    static void scriptBind(script::Binder<StatusConfigTempData>& b);
};

// Status (VIP) levels, one row per level.
class StatusConfigTempProxy : public LocalDBTemp<StatusConfigTempData> {
public:
    using LocalDBTemp::LocalDBTemp;
    static void scriptBind(script::Binder<StatusConfigTempProxy>& b);

    // The registered table, or none (also when the registry is gone).
    static StatusConfigTempProxy* GetProxy();
    // The last row of that Level.
    RowPtr GetLevelInfo(int64_t level) const;
    RowPtr GetNexLevelInfo(int64_t level) const;
    const RowList& GetDataList() const { return tempList; }
};

}  // namespace LocalDB
