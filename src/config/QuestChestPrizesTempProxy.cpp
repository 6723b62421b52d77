#include "config/QuestChestPrizesTempProxy.h"

namespace LocalDB {

const FieldList<QuestChestPrizesData>& QuestChestPrizesData::Fields() {
    static const FieldList<QuestChestPrizesData> fields{
        LOCALDB_FIELD(QuestChestPrizesData, Id),       LOCALDB_FIELD(QuestChestPrizesData, Condition),
        LOCALDB_FIELD(QuestChestPrizesData, Icon),     LOCALDB_FIELD(QuestChestPrizesData, Type),
        LOCALDB_FIELD(QuestChestPrizesData, Star),     LOCALDB_FIELD(QuestChestPrizesData, ChestId),
        LOCALDB_FIELD(QuestChestPrizesData, BuffTime), LOCALDB_FIELD(QuestChestPrizesData, Rate),
    };
    return fields;
}

QuestChestPrizesTempProxy::RowPtr QuestChestPrizesTempProxy::GetTempById(int id) const {
    for (auto it = tempList.rbegin(); it != tempList.rend(); ++it)
        if ((*it)->Id == id) return *it;
    return nullptr;
}

}  // namespace LocalDB
