#include "config/TaskNewGuideBetTempProxy.h"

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
    int64_t prev = -1;
    for (const auto& r : tempList) {
        const int64_t max = r->MAX == -1 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(r->MAX);
        if (prev < bet && bet <= max) return r->BETLV - 1;
        prev = max;
    }
    return 0;
}

}  // namespace LocalDB
