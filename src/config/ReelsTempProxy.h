#pragma once

#include <cstdint>
#include <string>

#include "config/LocalDBTemp.h"
#include "config/RowFields.h"

namespace LocalDB {

struct ReelsTempData {
    int32_t Gameid = 0;
    std::string Symbols;
    int32_t colindex = 0;
    int32_t eleIndex = 0;
    int32_t RelationSymbolsId = 0;
    int32_t Relationpy = 0;
    int32_t GoldLevel = 0;

    static const FieldList<ReelsTempData>& Fields();
    static void scriptBind(script::Binder<ReelsTempData>& b);
};

// Reel strips.
class ReelsTempProxy : public LocalDBTemp<ReelsTempData> {
public:
    using LocalDBTemp::LocalDBTemp;
    static void scriptBind(script::Binder<ReelsTempProxy>& b);

    // The rows of one reel (colindex = listindex) of a game at a gold level, in file order.
    RowList getTempByGameId(int gameid, int listindex, int GoldLevel) const;
};

}  // namespace LocalDB
