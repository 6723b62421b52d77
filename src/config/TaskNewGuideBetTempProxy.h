#pragma once

#include <cstdint>

#include "config/LocalDBTemp.h"
#include "config/RowFields.h"

namespace LocalDB {

struct TaskNewGuideBetTempData {
    int32_t MAX = 0;
    int32_t BETLV = 0;

    static const FieldList<TaskNewGuideBetTempData>& Fields();
    static void scriptBind(script::Binder<TaskNewGuideBetTempData>& b);
};

// Bet bands of the new-player guide, ascending by MAX (-1: no upper bound).
class TaskNewGuideBetTempProxy : public LocalDBTemp<TaskNewGuideBetTempData> {
public:
    using LocalDBTemp::LocalDBTemp;
    static void scriptBind(script::Binder<TaskNewGuideBetTempProxy>& b);

    // BETLV - 1 of the band (previous MAX, MAX] holding bet; 0 when none does.
    int getBetLv(int64_t bet) const;
};

}  // namespace LocalDB
