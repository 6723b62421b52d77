/*
 * Declares the row record for chest prizes and the table class that holds such rows and finds one
 * by Id. The record and the table have separate script bindings.
 */
#pragma once

#include <cstdint>
#include <string>

#include "config/LocalDBTemp.h"
#include "config/RowFields.h"

namespace LocalDB {

struct QuestChestPrizesData {
    // The initialisers give a freshly made row zeros and empty strings, so a member that nothing
    // has read into holds a defined value.
    int32_t Id = 0;
    std::string Condition;
    std::string Icon;
    int32_t Type = 0;
    int32_t Star = 0;
    int32_t ChestId = 0;
    int32_t BuffTime = 0;
    int32_t Rate = 0;

    static const FieldList<QuestChestPrizesData>& Fields();
    static void scriptBind(script::Binder<QuestChestPrizesData>& b);
};

// Prizes of the mission chests.
class QuestChestPrizesTempProxy : public LocalDBTemp<QuestChestPrizesData> {
public:
    using LocalDBTemp::LocalDBTemp;
    static void scriptBind(script::Binder<QuestChestPrizesTempProxy>& b);

    // The last row with that Id.
    RowPtr GetTempById(int id) const;
};

}  // namespace LocalDB
