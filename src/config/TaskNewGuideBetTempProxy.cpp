/*
 * Maps a bet to a zero-based level through the bet bands, and binds record and table for scripts.
 * Each band starts where the row before it ended, so the rows must ascend by MAX.
 */
#include "config/TaskNewGuideBetTempProxy.h"

#include "config/TableScriptValues.h"

#include <limits>

namespace LocalDB {

const FieldList<TaskNewGuideBetTempData>& TaskNewGuideBetTempData::Fields() {
    static const FieldList<TaskNewGuideBetTempData> fields{
        LOCALDB_FIELD(TaskNewGuideBetTempData, MAX),
        LOCALDB_FIELD(TaskNewGuideBetTempData, BETLV),
    };
    return fields;
}

int TaskNewGuideBetTempProxy::getBetLv(int64_t bet) const {
    // Starting at -1 puts a bet of 0 in the first band.
    int64_t prev = -1;
    for (const auto& r : tempList) {
        const int64_t max = r->MAX == -1 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(r->MAX);
        // With MAX 100, 500 and -1, a bet of 100 falls in the first band, 101 in the second and
        // 501 in the last. A BETLV of 1 gives 0, the same answer as no band.
        if (prev < bet && bet <= max) return r->BETLV - 1;
        prev = max;
    }
    return 0;
}

void TaskNewGuideBetTempData::scriptBind(script::Binder<TaskNewGuideBetTempData>& b) {
    b.readonly("MAX", &TaskNewGuideBetTempData::MAX).readonly("BETLV", &TaskNewGuideBetTempData::BETLV);
}

void TaskNewGuideBetTempProxy::scriptBind(script::Binder<TaskNewGuideBetTempProxy>& b) {
    bindTable(b).method("getBetLv", &TaskNewGuideBetTempProxy::getBetLv);
}

}  // namespace LocalDB

SCRIPT_GLOBAL_CLASS(LocalDB::TaskNewGuideBetTempData);
SCRIPT_GLOBAL_CLASS(LocalDB::TaskNewGuideBetTempProxy);
