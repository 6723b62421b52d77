#include "config/BetLevelTempProxy.h"

namespace LocalDB {

const FieldList<BetLevelTempData>& BetLevelTempData::Fields() {
    static const FieldList<BetLevelTempData> fields{
        LOCALDB_FIELD(BetLevelTempData, BetCoins),
        LOCALDB_FIELD(BetLevelTempData, LevelId),
        LOCALDB_FIELD(BetLevelTempData, JackpotBet),
    };
    return fields;
}

BetLevelTempProxy::RowList BetLevelTempProxy::getTempByGameId(int64_t maxlevel, int isJackpotType) const {
    int64_t level = isJackpotType == 2 ? 8888 : isJackpotType == 1 ? 9999 : maxlevel;
    RowList rows;
    for (const auto& r : tempList)
        if (r->LevelId == level) rows.push_back(r);
    return rows;
}

}  // namespace LocalDB
