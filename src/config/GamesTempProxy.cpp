#include "config/GamesTempProxy.h"

namespace LocalDB {

const FieldList<GamesTempData>& GamesTempData::Fields() {
    static const FieldList<GamesTempData> fields{
        LOCALDB_FIELD(GamesTempData, ID),
        LOCALDB_FIELD(GamesTempData, Name),
        LOCALDB_FIELD(GamesTempData, NeedLevel),
        LOCALDB_FIELD(GamesTempData, IconName),
    };
    return fields;
}

}  // namespace LocalDB
