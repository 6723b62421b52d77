#pragma once

#include <cstdint>

#include "config/LocalDBTemp.h"
#include "config/RowFields.h"

namespace LocalDB {

struct GiftTempData {
    int32_t GiftId = 0;
    int32_t Points = 0;
    int32_t BuffType = 0;
    int32_t jade = 0;

    static const FieldList<GiftTempData>& Fields();
    static void scriptBind(script::Binder<GiftTempData>& b);
};

// Level-up gift boxes.
class GiftTempProxy : public LocalDBTemp<GiftTempData> {
public:
    using LocalDBTemp::LocalDBTemp;
    static void scriptBind(script::Binder<GiftTempProxy>& b);

    // The registered table, or an empty one when it is not loaded.
    static GiftTempProxy* getProxy();
    // The first row with that GiftId.
    RowPtr GetTempDataById(int id) const;
};

}  // namespace LocalDB
