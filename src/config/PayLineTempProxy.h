#pragma once

#include <cstdint>

#include "config/LocalDBTemp.h"
#include "config/RowFields.h"

namespace LocalDB {

struct PayLineTempData {
    int32_t GameId = 0;
    int32_t LineId = 0;
    int32_t Column1 = 0;
    int32_t Column2 = 0;
    int32_t Column3 = 0;
    int32_t Column4 = 0;
    int32_t Column5 = 0;

    static const FieldList<PayLineTempData>& Fields();
    static void scriptBind(script::Binder<PayLineTempData>& b);
};

// Pay lines: one value per reel.
class PayLineTempProxy : public LocalDBTemp<PayLineTempData> {
public:
    using LocalDBTemp::LocalDBTemp;
    static void scriptBind(script::Binder<PayLineTempProxy>& b);

    // The registered table, or an empty one when it is not loaded.
    static PayLineTempProxy* getProxy();
    RowList getTempByGameId(int gameid) const;
};

}  // namespace LocalDB
