/*
 * Names the columns of the special-symbol rows and binds record and table for scripts. The table
 * adds no lookup of its own, so callers work on the row list.
 */
#include "config/SpecialConfigTempProxy.h"

#include "config/TableScriptValues.h"

namespace LocalDB {

const FieldList<SpecialConfigTempData>& SpecialConfigTempData::Fields() {
    // RequireNum and Chance are lists, so their cells go through the comma-splitting reader, while
    // the other three are plain numbers.
    static const FieldList<SpecialConfigTempData> fields{
        LOCALDB_FIELD(SpecialConfigTempData, SymbolsId),  LOCALDB_FIELD(SpecialConfigTempData, Mode),
        LOCALDB_FIELD(SpecialConfigTempData, RequireNum), LOCALDB_FIELD(SpecialConfigTempData, Chance),
        LOCALDB_FIELD(SpecialConfigTempData, GameId),
    };
    return fields;
}

void SpecialConfigTempData::scriptBind(script::Binder<SpecialConfigTempData>& b) {
    b.readonly("SymbolsId", &SpecialConfigTempData::SymbolsId)
        .readonly("Mode", &SpecialConfigTempData::Mode)
        .readonly("RequireNum", &SpecialConfigTempData::RequireNum)
        .readonly("Chance", &SpecialConfigTempData::Chance)
        .readonly("GameId", &SpecialConfigTempData::GameId);
}

void SpecialConfigTempProxy::scriptBind(script::Binder<SpecialConfigTempProxy>& b) {
    // Scripts get the shared table members, including GetData for the rows, and filter by GameId
    // or Mode themselves.
    bindTable(b);
}

}  // namespace LocalDB

SCRIPT_GLOBAL_CLASS(LocalDB::SpecialConfigTempData);
SCRIPT_GLOBAL_CLASS(LocalDB::SpecialConfigTempProxy);
