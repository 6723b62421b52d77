/*
 * Declares the mission chest row and its table, which can be searched by two different keys, Id
 * and Star.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "config/LocalDBTemp.h"
#include "config/RowFields.h"

namespace LocalDB {

struct QuestChestData {
    int32_t Id = 0;
    int32_t Star = 0;
    int32_t Condition = 0;
    // Filled from one comma-separated cell: "3,7" becomes {3, 7}. The list reader refuses an empty
    // item, so "3," or an empty cell does not read.
    std::vector<int32_t> Prize;

    static const FieldList<QuestChestData>& Fields();
    static void scriptBind(script::Binder<QuestChestData>& b);
};

// Mission chests.
class QuestChestTempProxy : public LocalDBTemp<QuestChestData> {
public:
    using LocalDBTemp::LocalDBTemp;
    static void scriptBind(script::Binder<QuestChestTempProxy>& b);

    // The last row with that Id / that Star.
    RowPtr GetTempById(int id) const;
    RowPtr GetTempByLevel(int level) const;
};

}  // namespace LocalDB
