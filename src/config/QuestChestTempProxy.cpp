/*
 * Names the columns of the mission chest rows, finds a row by Id or by Star, and publishes record
 * and table to scripts. Both searches walk tempList from the back, so the later of two duplicates
 * wins, and a miss gives a null pointer, which scripts see as nil.
 */
#include "config/QuestChestTempProxy.h"

#include "config/TableScriptValues.h"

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
    // The argument is compared with Star. With Star 3 in the rows at positions 1 and 4,
    // GetTempByLevel(3) meets position 4 first and returns that one.
    for (auto it = tempList.rbegin(); it != tempList.rend(); ++it)
        if ((*it)->Star == level) return *it;
    return nullptr;
}

void QuestChestData::scriptBind(script::Binder<QuestChestData>& b) {
    b.readonly("Id", &QuestChestData::Id)
        .readonly("Star", &QuestChestData::Star)
        .readonly("Condition", &QuestChestData::Condition)
        .readonly("Prize", &QuestChestData::Prize);
}

void QuestChestTempProxy::scriptBind(script::Binder<QuestChestTempProxy>& b) {
    bindTable(b)
        .method("GetTempById", &QuestChestTempProxy::GetTempById)
        .method("GetTempByLevel", &QuestChestTempProxy::GetTempByLevel);
}

}  // namespace LocalDB

SCRIPT_GLOBAL_CLASS(LocalDB::QuestChestData);
SCRIPT_GLOBAL_CLASS(LocalDB::QuestChestTempProxy);
