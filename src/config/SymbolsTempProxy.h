/*
 * Declares a symbol pay row made of whole numbers alone, and a table class that adds no lookups to
 * its base.
 */
#pragma once

#include <cstdint>

#include "config/LocalDBTemp.h"
#include "config/RowFields.h"

namespace LocalDB {

struct SymbolsTempData {
    // A number here, whereas SymbolsConfigTempData keeps its SymbolsId as text, so matching the
    // two needs a conversion.
    int32_t SymbolsId = 0;
    int32_t GameId = 0;
    int32_t SymbolsType = 0;
    int32_t FiveLine = 0;
    int32_t FourLine = 0;
    int32_t ThreeLine = 0;
    int32_t TwoLine = 0;

    static const FieldList<SymbolsTempData>& Fields();
    static void scriptBind(script::Binder<SymbolsTempData>& b);
};

// Older symbol pay table; no file is loaded for it.
class SymbolsTempProxy : public LocalDBTemp<SymbolsTempData> {
public:
    using LocalDBTemp::LocalDBTemp;
    static void scriptBind(script::Binder<SymbolsTempProxy>& b);
};

}  // namespace LocalDB
