#include "config/SpecialConfigTempProxy.h"

namespace LocalDB {

const FieldList<SpecialConfigTempData>& SpecialConfigTempData::Fields() {
    static const FieldList<SpecialConfigTempData> fields{
        LOCALDB_FIELD(SpecialConfigTempData, SymbolsId),  LOCALDB_FIELD(SpecialConfigTempData, Mode),
        LOCALDB_FIELD(SpecialConfigTempData, RequireNum), LOCALDB_FIELD(SpecialConfigTempData, Chance),
        LOCALDB_FIELD(SpecialConfigTempData, GameId),
    };
    return fields;
}

}  // namespace LocalDB
