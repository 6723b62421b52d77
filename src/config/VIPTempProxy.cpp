/*
 * Finds a VIP row by its name with a linear scan over the loaded rows, and exposes the rows and
 * that search to scripts.
 */
#include "config/VIPTempProxy.h"

#include "config/TableScriptValues.h"

namespace LocalDB {

const FieldList<VIPTempData>& VIPTempData::Fields() {
    static const FieldList<VIPTempData> fields{
        LOCALDB_FIELD(VIPTempData, VipName),
        LOCALDB_FIELD(VIPTempData, VipRatio),
    };
    return fields;
}

// The match is exact and case-sensitive. The first of several equal names wins; an unknown name or
// an empty table gives null.
VIPTempProxy::RowPtr VIPTempProxy::searchByName(const std::string& name) const {
    for (const auto& r : tempList)
        if (r->VipName == name) return r;
    return nullptr;
}

void VIPTempData::scriptBind(script::Binder<VIPTempData>& b) {
    b.readonly("VipName", &VIPTempData::VipName).readonly("VipRatio", &VIPTempData::VipRatio);
}

void VIPTempProxy::scriptBind(script::Binder<VIPTempProxy>& b) {
    bindTable(b).method("searchByName", &VIPTempProxy::searchByName);
}

}  // namespace LocalDB

SCRIPT_GLOBAL_CLASS(LocalDB::VIPTempData);
SCRIPT_GLOBAL_CLASS(LocalDB::VIPTempProxy);
