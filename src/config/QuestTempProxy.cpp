/*
 * Names the columns of the mission rows, finds a mission by Id and binds record and table for
 * scripts. The column list ties element names to members, and scripts get the same names as
 * read-only members.
 */
#include "config/QuestTempProxy.h"

#include "config/TableScriptValues.h"

namespace LocalDB {

const FieldList<QuestTempData>& QuestTempData::Fields() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Fields are found by name, so their order here does not matter.
    static const FieldList<QuestTempData> fields{
        LOCALDB_FIELD(QuestTempData, Id),          LOCALDB_FIELD(QuestTempData, Star),
        LOCALDB_FIELD(QuestTempData, Description), LOCALDB_FIELD(QuestTempData, Type),
        LOCALDB_FIELD(QuestTempData, GameId),      LOCALDB_FIELD(QuestTempData, Num),
        LOCALDB_FIELD(QuestTempData, Coins),       LOCALDB_FIELD(QuestTempData, Jade),
        LOCALDB_FIELD(QuestTempData, Icon),
    };
    return fields;
}

QuestTempProxy::RowPtr QuestTempProxy::GetTempById(int64_t id) const {
    // Id is widened to 64 bits for the comparison, so an id outside the 32-bit range matches
    // nothing: 4294967301 does not find Id 5, as it would if cut to 32 bits.
    for (auto it = tempList.rbegin(); it != tempList.rend(); ++it)
        if ((*it)->Id == id) return *it;
    return nullptr;
}

void QuestTempData::scriptBind(script::Binder<QuestTempData>& b) {
    b.readonly("Id", &QuestTempData::Id)
        .readonly("Star", &QuestTempData::Star)
        .readonly("Description", &QuestTempData::Description)
        .readonly("Type", &QuestTempData::Type)
        .readonly("GameId", &QuestTempData::GameId)
        .readonly("Num", &QuestTempData::Num)
        .readonly("Coins", &QuestTempData::Coins)
        .readonly("Jade", &QuestTempData::Jade)
        .readonly("Icon", &QuestTempData::Icon);
}

void QuestTempProxy::scriptBind(script::Binder<QuestTempProxy>& b) {
    bindTable(b).method("GetTempById", &QuestTempProxy::GetTempById);
}

}  // namespace LocalDB

SCRIPT_GLOBAL_CLASS(LocalDB::QuestTempData);
SCRIPT_GLOBAL_CLASS(LocalDB::QuestTempProxy);
