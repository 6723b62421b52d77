/*
 * Collects the pay lines of one game. LocalDBTemp::readRow fills the rows through Fields, and
 * getTempByGameId picks from them without changing the table.
 */
#include "config/PayLineTempProxy.h"

#include "config/TableAccess.h"
#include "config/TableScriptValues.h"

namespace LocalDB {

const FieldList<PayLineTempData>& PayLineTempData::Fields() {
    static const FieldList<PayLineTempData> fields{
        LOCALDB_FIELD(PayLineTempData, GameId),  LOCALDB_FIELD(PayLineTempData, LineId),
        LOCALDB_FIELD(PayLineTempData, Column1), LOCALDB_FIELD(PayLineTempData, Column2),
        LOCALDB_FIELD(PayLineTempData, Column3), LOCALDB_FIELD(PayLineTempData, Column4),
        LOCALDB_FIELD(PayLineTempData, Column5),
    };
    return fields;
}

// With the table not loaded, the fallback makes getTempByGameId answer an empty list, the same
// result as for a game without lines, so a caller cannot tell the two apart by the list.
PayLineTempProxy* PayLineTempProxy::getProxy() {
    return registeredOrEmpty<PayLineTempProxy>();
}

// Keeps the table's order and does not sort by LineId, so a position in the result is not a line
// number. The list is the caller's own, while its rows are shared with the table.
PayLineTempProxy::RowList PayLineTempProxy::getTempByGameId(int gameid) const {
    RowList rows;
    for (const auto& r : tempList)
        if (r->GameId == gameid) rows.push_back(r);
    return rows;
}

void PayLineTempData::scriptBind(script::Binder<PayLineTempData>& b) {
    b.readonly("GameId", &PayLineTempData::GameId)
        .readonly("LineId", &PayLineTempData::LineId)
        .readonly("Column1", &PayLineTempData::Column1)
        .readonly("Column2", &PayLineTempData::Column2)
        .readonly("Column3", &PayLineTempData::Column3)
        .readonly("Column4", &PayLineTempData::Column4)
        .readonly("Column5", &PayLineTempData::Column5);
}

void PayLineTempProxy::scriptBind(script::Binder<PayLineTempProxy>& b) {
    bindTable(b)
        .function("getProxy", &PayLineTempProxy::getProxy)
        .method("getTempByGameId", &PayLineTempProxy::getTempByGameId);
}

}  // namespace LocalDB

SCRIPT_GLOBAL_CLASS(LocalDB::PayLineTempData);
SCRIPT_GLOBAL_CLASS(LocalDB::PayLineTempProxy);
