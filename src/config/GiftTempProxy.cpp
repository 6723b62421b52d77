#include "config/GiftTempProxy.h"

#include "config/TableAccess.h"

namespace LocalDB {

const FieldList<GiftTempData>& GiftTempData::Fields() {
    static const FieldList<GiftTempData> fields{
        LOCALDB_FIELD(GiftTempData, GiftId),
        LOCALDB_FIELD(GiftTempData, Points),
        LOCALDB_FIELD(GiftTempData, BuffType),
        LOCALDB_FIELD(GiftTempData, jade),
    };
    return fields;
}

GiftTempProxy* GiftTempProxy::getProxy() {
    return registeredOrEmpty<GiftTempProxy>();
}

GiftTempProxy::RowPtr GiftTempProxy::GetTempDataById(int id) const {
    for (const auto& r : tempList)
        if (r->GiftId == id) return r;
    return nullptr;
}

}  // namespace LocalDB
