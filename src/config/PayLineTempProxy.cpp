#include "config/PayLineTempProxy.h"

#include "config/TableAccess.h"

namespace LocalDB {

const FieldList<PayLineTempData>& PayLineTempData::Fields() {
    static const FieldList<PayLineTempData> fields{
        LOCALDB_FIELD(PayLineTempData, GameId),  LOCALDB_FIELD(PayLineTempData, LineId),
        LOCALDB_FIELD(PayLineTempData, Column1), LOCALDB_FIELD(PayLineTempData, Column2),
        LOCALDB_FIELD(PayLineTempData, Column3), LOCALDB_FIELD(PayLineTempData, Column4),
        LOCALDB_FIELD(PayLineTempData, Column5),
    };
    return fields;
}

PayLineTempProxy* PayLineTempProxy::getProxy() {
    return registeredOrEmpty<PayLineTempProxy>();
}

PayLineTempProxy::RowList PayLineTempProxy::getTempByGameId(int gameid) const {
    RowList rows;
    for (const auto& r : tempList)
        if (r->GameId == gameid) rows.push_back(r);
    return rows;
}

}  // namespace LocalDB
