/*
 * Answers which bet rows apply to a player level or to one of two jackpot modes.
 * LocalDBTemp::readRow fills each row through Fields, and getTempByGameId then filters the
 * finished rows on LevelId.
 */
#include "config/BetLevelTempProxy.h"

#include "config/TableScriptValues.h"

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
    // The jackpot mode wins over maxlevel: (50, 1) looks for 9999 and (50, 0) for 50. The match is
    // exact, so a level without rows of its own gives an empty list, not the nearest lower level.
    int64_t level = isJackpotType == 2 ? 8888 : isJackpotType == 1 ? 9999 : maxlevel;
    RowList rows;
    for (const auto& r : tempList)
        if (r->LevelId == level) rows.push_back(r);
    return rows;
}

void BetLevelTempData::scriptBind(script::Binder<BetLevelTempData>& b) {
    b.readonly("BetCoins", &BetLevelTempData::BetCoins)
        .readonly("LevelId", &BetLevelTempData::LevelId)
        .readonly("JackpotBet", &BetLevelTempData::JackpotBet);
}

void BetLevelTempProxy::scriptBind(script::Binder<BetLevelTempProxy>& b) {
    bindTable(b).method("getTempByGameId", &BetLevelTempProxy::getTempByGameId);
}

}  // namespace LocalDB

SCRIPT_GLOBAL_CLASS(LocalDB::BetLevelTempData);
SCRIPT_GLOBAL_CLASS(LocalDB::BetLevelTempProxy);
