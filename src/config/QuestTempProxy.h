/*
 * Declares the mission row and its table. The lookup takes a 64-bit id although the stored Id has
 * 32 bits.
 */
#pragma once

#include <cstdint>
#include <string>

#include "config/LocalDBTemp.h"
#include "config/RowFields.h"

namespace LocalDB {

struct QuestTempData {
    // The member names double as the element names of the table, because the field macro turns
    // them into text. Renaming one changes which element is read.
    int32_t Id = 0;
    int32_t Star = 0;
    std::string Description;
    int32_t Type = 0;
    int32_t GameId = 0;
    int32_t Num = 0;
    int32_t Coins = 0;
    int32_t Jade = 0;
    std::string Icon;

    static const FieldList<QuestTempData>& Fields();
    static void scriptBind(script::Binder<QuestTempData>& b);
};

// Missions.
class QuestTempProxy : public LocalDBTemp<QuestTempData> {
public:
    using LocalDBTemp::LocalDBTemp;
    static void scriptBind(script::Binder<QuestTempProxy>& b);

    // The last row with that Id.
    RowPtr GetTempById(int64_t id) const;
};

}  // namespace LocalDB
