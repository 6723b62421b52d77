/*
 * Finds a chest prize row by its id, with the last matching row winning. Rows are filled by
 * LocalDBTemp::readRow through Fields and stay in file order, which the search relies on to decide
 * between duplicates.
 */
#include "config/QuestChestPrizesTempProxy.h"

#include "config/TableScriptValues.h"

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
    // Walks from the back so that a later row overrides an earlier one with the same Id: for Ids
    // 7, 8, 7 a search for 7 answers the third row. GiftTempProxy and GameConfigTempProxy search
    // from the front, so a shared helper would change the result here. An empty table or an
    // unknown id gives null.
    for (auto it = tempList.rbegin(); it != tempList.rend(); ++it)
        if ((*it)->Id == id) return *it;
    return nullptr;
}

void QuestChestPrizesData::scriptBind(script::Binder<QuestChestPrizesData>& b) {
    b.readonly("Id", &QuestChestPrizesData::Id)
        .readonly("Condition", &QuestChestPrizesData::Condition)
        .readonly("Icon", &QuestChestPrizesData::Icon)
        .readonly("Type", &QuestChestPrizesData::Type)
        .readonly("Star", &QuestChestPrizesData::Star)
        .readonly("ChestId", &QuestChestPrizesData::ChestId)
        .readonly("BuffTime", &QuestChestPrizesData::BuffTime)
        .readonly("Rate", &QuestChestPrizesData::Rate);
}

void QuestChestPrizesTempProxy::scriptBind(script::Binder<QuestChestPrizesTempProxy>& b) {
    bindTable(b).method("GetTempById", &QuestChestPrizesTempProxy::GetTempById);
}

}  // namespace LocalDB

SCRIPT_GLOBAL_CLASS(LocalDB::QuestChestPrizesData);
SCRIPT_GLOBAL_CLASS(LocalDB::QuestChestPrizesTempProxy);
