/*
 * Finds a gift row by its id in a table that LocalDBTemp fills by way of Fields.
 */
#include "config/GiftTempProxy.h"

#include "config/TableAccess.h"
#include "config/TableScriptValues.h"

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

// The fallback to an empty table lets a caller chain a search without a null check on the table;
// the row that comes back still needs one.
GiftTempProxy* GiftTempProxy::getProxy() {
    return registeredOrEmpty<GiftTempProxy>();
}

// Scans from the front, so with a repeated GiftId the earlier row hides the later one. An unknown
// id gives null.
GiftTempProxy::RowPtr GiftTempProxy::GetTempDataById(int id) const {
    for (const auto& r : tempList)
        if (r->GiftId == id) return r;
    return nullptr;
}

void GiftTempData::scriptBind(script::Binder<GiftTempData>& b) {
    b.readonly("GiftId", &GiftTempData::GiftId)
        .readonly("Points", &GiftTempData::Points)
        .readonly("BuffType", &GiftTempData::BuffType)
        .readonly("jade", &GiftTempData::jade);
}

void GiftTempProxy::scriptBind(script::Binder<GiftTempProxy>& b) {
    bindTable(b)
        .function("getProxy", &GiftTempProxy::getProxy)
        .method("GetTempDataById", &GiftTempProxy::GetTempDataById);
}

}  // namespace LocalDB

SCRIPT_GLOBAL_CLASS(LocalDB::GiftTempData);
SCRIPT_GLOBAL_CLASS(LocalDB::GiftTempProxy);
