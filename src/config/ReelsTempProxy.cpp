/*
 * Names the columns of the reel strip rows, selects the rows of one strip and binds record and
 * table for scripts. A strip is picked by three keys together: game, reel and gold level.
 */
#include "config/ReelsTempProxy.h"

#include "config/TableScriptValues.h"

namespace LocalDB {

const FieldList<ReelsTempData>& ReelsTempData::Fields() {
    static const FieldList<ReelsTempData> fields{
        LOCALDB_FIELD(ReelsTempData, Gameid),
        LOCALDB_FIELD(ReelsTempData, Symbols),
        LOCALDB_FIELD(ReelsTempData, colindex),
        LOCALDB_FIELD(ReelsTempData, eleIndex),
        LOCALDB_FIELD(ReelsTempData, RelationSymbolsId),
        LOCALDB_FIELD(ReelsTempData, Relationpy),
        LOCALDB_FIELD(ReelsTempData, GoldLevel),
    };
    return fields;
}

ReelsTempProxy::RowList ReelsTempProxy::getTempByGameId(int gameid, int listindex, int GoldLevel) const {
    // Stays empty when nothing matches, so callers get an empty list and not a null result.
    RowList rows;
    // The forward scan is what keeps the rows in table order. Nothing sorts by eleIndex, so the
    // strip comes out in eleIndex order just when the table lists it that way.
    for (const auto& r : tempList)
        if (r->Gameid == gameid && r->colindex == listindex && r->GoldLevel == GoldLevel) rows.push_back(r);
    return rows;
}

void ReelsTempData::scriptBind(script::Binder<ReelsTempData>& b) {
    b.readonly("Gameid", &ReelsTempData::Gameid)
        .readonly("Symbols", &ReelsTempData::Symbols)
        .readonly("colindex", &ReelsTempData::colindex)
        .readonly("eleIndex", &ReelsTempData::eleIndex)
        .readonly("RelationSymbolsId", &ReelsTempData::RelationSymbolsId)
        .readonly("Relationpy", &ReelsTempData::Relationpy)
        .readonly("GoldLevel", &ReelsTempData::GoldLevel);
}

void ReelsTempProxy::scriptBind(script::Binder<ReelsTempProxy>& b) {
    bindTable(b).method("getTempByGameId", &ReelsTempProxy::getTempByGameId);
}

}  // namespace LocalDB

SCRIPT_GLOBAL_CLASS(LocalDB::ReelsTempData);
SCRIPT_GLOBAL_CLASS(LocalDB::ReelsTempProxy);
