#include "config/SymbolsTempProxy.h"

namespace LocalDB {

const FieldList<SymbolsTempData>& SymbolsTempData::Fields() {
    static const FieldList<SymbolsTempData> fields{
        LOCALDB_FIELD(SymbolsTempData, SymbolsId),   LOCALDB_FIELD(SymbolsTempData, GameId),
        LOCALDB_FIELD(SymbolsTempData, SymbolsType), LOCALDB_FIELD(SymbolsTempData, FiveLine),
        LOCALDB_FIELD(SymbolsTempData, FourLine),    LOCALDB_FIELD(SymbolsTempData, ThreeLine),
        LOCALDB_FIELD(SymbolsTempData, TwoLine),
    };
    return fields;
}

}  // namespace LocalDB
