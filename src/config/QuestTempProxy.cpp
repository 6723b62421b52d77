#include "config/QuestTempProxy.h"

namespace LocalDB {

const FieldList<QuestTempData>& QuestTempData::Fields() {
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
    for (auto it = tempList.rbegin(); it != tempList.rend(); ++it)
        if ((*it)->Id == id) return *it;
    return nullptr;
}

}  // namespace LocalDB
