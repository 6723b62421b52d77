#include "config/VIPTempProxy.h"

namespace LocalDB {

const FieldList<VIPTempData>& VIPTempData::Fields() {
    static const FieldList<VIPTempData> fields{
        LOCALDB_FIELD(VIPTempData, VipName),
        LOCALDB_FIELD(VIPTempData, VipRatio),
    };
    return fields;
}

VIPTempProxy::RowPtr VIPTempProxy::searchByName(const std::string& name) const {
    for (const auto& r : tempList)
        if (r->VipName == name) return r;
    return nullptr;
}

}  // namespace LocalDB
