/*
 * Supplies the field list that LocalDBTemp::readRow uses to fill a game row, and shows the row's
 * fields to scripts as read-only; the table adds no search of its own.
 */
#include "config/GamesTempProxy.h"

#include "config/TableScriptValues.h"

namespace LocalDB {

// A member missing from this list would keep its default, because readRow skips cells it cannot
// find here.
const FieldList<GamesTempData>& GamesTempData::Fields() {
    static const FieldList<GamesTempData> fields{
        LOCALDB_FIELD(GamesTempData, ID),
        LOCALDB_FIELD(GamesTempData, Name),
        LOCALDB_FIELD(GamesTempData, NeedLevel),
        LOCALDB_FIELD(GamesTempData, IconName),
    };
    return fields;
}

void GamesTempData::scriptBind(script::Binder<GamesTempData>& b) {
    b.readonly("ID", &GamesTempData::ID)
        .readonly("Name", &GamesTempData::Name)
        .readonly("NeedLevel", &GamesTempData::NeedLevel)
        .readonly("IconName", &GamesTempData::IconName);
}

void GamesTempProxy::scriptBind(script::Binder<GamesTempProxy>& b) {
    bindTable(b);
}

}  // namespace LocalDB

SCRIPT_GLOBAL_CLASS(LocalDB::GamesTempData);
SCRIPT_GLOBAL_CLASS(LocalDB::GamesTempProxy);
