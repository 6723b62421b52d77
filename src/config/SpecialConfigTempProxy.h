/*
 * Declares the special-symbol row, which pairs plain numbers with two number lists, and a table
 * class without searches of its own.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "config/LocalDBTemp.h"
#include "config/RowFields.h"

namespace LocalDB {

struct SpecialConfigTempData {
    int32_t SymbolsId = 0;
    int32_t Mode = 0;
    // Read separately from Chance; the cell readers do not compare the lengths of the two lists.
    std::vector<int32_t> RequireNum;
    std::vector<int32_t> Chance;
    int32_t GameId = 0;

    static const FieldList<SpecialConfigTempData>& Fields();
    static void scriptBind(script::Binder<SpecialConfigTempData>& b);
};

// Special-symbol rules.
class SpecialConfigTempProxy : public LocalDBTemp<SpecialConfigTempData> {
public:
    using LocalDBTemp::LocalDBTemp;
    static void scriptBind(script::Binder<SpecialConfigTempProxy>& b);
};

}  // namespace LocalDB
