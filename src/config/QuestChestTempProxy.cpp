#include "config/QuestChestTempProxy.h"

namespace LocalDB {

const FieldList<QuestChestData>& QuestChestData::Fields() {
    static const FieldList<QuestChestData> fields{
        LOCALDB_FIELD(QuestChestData, Id),
        LOCALDB_FIELD(QuestChestData, Star),
        LOCALDB_FIELD(QuestChestData, Condition),
        LOCALDB_FIELD(QuestChestData, Prize),
    };
    return fields;
}

QuestChestTempProxy::RowPtr QuestChestTempProxy::GetTempById(int id) const {
    for (auto it = tempList.rbegin(); it != tempList.rend(); ++it)
        if ((*it)->Id == id) return *it;
    return nullptr;
}

QuestChestTempProxy::RowPtr QuestChestTempProxy::GetTempByLevel(int level) const {
    for (auto it = tempList.rbegin(); it != tempList.rend(); ++it)
        if ((*it)->Star == level) return *it;
    return nullptr;
}

}  // namespace LocalDB
