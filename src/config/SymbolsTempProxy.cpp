/*
 * Names the columns of the symbol pay rows and binds record and table for scripts. It has no query
 * of its own, so a caller picks rows by GameId or SymbolsId from the row list.
 */
#include "config/SymbolsTempProxy.h"

#include "config/TableScriptValues.h"

namespace LocalDB {

const FieldList<SymbolsTempData>& SymbolsTempData::Fields() {
    // The seven members are plain 32-bit integers, so a cell with a fraction such as "2.5" is
    // refused and not rounded.
    static const FieldList<SymbolsTempData> fields{
        LOCALDB_FIELD(SymbolsTempData, SymbolsId),   LOCALDB_FIELD(SymbolsTempData, GameId),
        LOCALDB_FIELD(SymbolsTempData, SymbolsType), LOCALDB_FIELD(SymbolsTempData, FiveLine),
        LOCALDB_FIELD(SymbolsTempData, FourLine),    LOCALDB_FIELD(SymbolsTempData, ThreeLine),
        LOCALDB_FIELD(SymbolsTempData, TwoLine),
    };
    return fields;
}

void SymbolsTempData::scriptBind(script::Binder<SymbolsTempData>& b) {
    b.readonly("SymbolsId", &SymbolsTempData::SymbolsId)
        .readonly("GameId", &SymbolsTempData::GameId)
        .readonly("SymbolsType", &SymbolsTempData::SymbolsType)
        .readonly("FiveLine", &SymbolsTempData::FiveLine)
        .readonly("FourLine", &SymbolsTempData::FourLine)
        .readonly("ThreeLine", &SymbolsTempData::ThreeLine)
        .readonly("TwoLine", &SymbolsTempData::TwoLine);
}

void SymbolsTempProxy::scriptBind(script::Binder<SymbolsTempProxy>& b) {
    // An empty table still has these members, so GetData can be bound and called without any row
    // being present.
    bindTable(b);
}

}  // namespace LocalDB

SCRIPT_GLOBAL_CLASS(LocalDB::SymbolsTempData);
SCRIPT_GLOBAL_CLASS(LocalDB::SymbolsTempProxy);
