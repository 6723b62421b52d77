/*
 * Names the columns of the turntable rows, splits them by type into two lists kept for reuse, and
 * binds record and table for scripts. The lists are filled on first request from tempList and
 * emptied together with it in clearRows.
 */
#include "config/TurntableTempProxy.h"

#include "config/TableAccess.h"
#include "config/TableScriptValues.h"

namespace LocalDB {

const FieldList<TurntableTempData>& TurntableTempData::Fields() {
    static const FieldList<TurntableTempData> fields{
        LOCALDB_FIELD(TurntableTempData, id),       LOCALDB_FIELD(TurntableTempData, type),
        LOCALDB_FIELD(TurntableTempData, ratio),    LOCALDB_FIELD(TurntableTempData, weight),
        LOCALDB_FIELD(TurntableTempData, vipLevel),
    };
    return fields;
}

TurntableTempProxy* TurntableTempProxy::getProxy() {
    // With no table registered this yields an empty one, so the lists come back empty and
    // GetDataRatio gives 0.
    return registeredOrEmpty<TurntableTempProxy>();
}

const TurntableTempProxy::RowList& TurntableTempProxy::gather(RowList& list, int type) {
    // A filled list is returned as it is, so rows added later do not show up until clearRows. If
    // no row has the type, the list stays empty and the next call scans again.
    if (!list.empty()) return list;
    for (const auto& r : tempList)
        if (r->type == type) list.push_back(r);
    return list;
}

const TurntableTempProxy::RowList& TurntableTempProxy::getFacebookDataList() {
    return gather(facebookList_, 2);
}

const TurntableTempProxy::RowList& TurntableTempProxy::getSpinDataList() {
    return gather(spinList_, 1);
}

float TurntableTempProxy::GetDataRatio(int index) const {
    // The index is a position in the whole table, not an id or a place in either typed list. A
    // position outside it gives 0.
    if (index < 0 || index >= ListCount()) return 0;
    return tempList[static_cast<size_t>(index)]->ratio;
}

void TurntableTempProxy::clearRows() {
    LocalDBTemp::clearRows();
    // The kept lists must go with the rows; otherwise gather would find them filled and go on
    // returning rows from before the clear.
    facebookList_.clear();
    spinList_.clear();
}

void TurntableTempData::scriptBind(script::Binder<TurntableTempData>& b) {
    b.readonly("id", &TurntableTempData::id)
        .readonly("type", &TurntableTempData::type)
        .readonly("ratio", &TurntableTempData::ratio)
        .readonly("weight", &TurntableTempData::weight)
        .readonly("vipLevel", &TurntableTempData::vipLevel);
}

void TurntableTempProxy::scriptBind(script::Binder<TurntableTempProxy>& b) {
    bindTable(b)
        .function("getProxy", &TurntableTempProxy::getProxy)
        .method("getFacebookDataList", &TurntableTempProxy::getFacebookDataList)
        .method("getSpinDataList", &TurntableTempProxy::getSpinDataList)
        .method("ListCount", &TurntableTempProxy::ListCount)
        .method("GetDataRatio", &TurntableTempProxy::GetDataRatio);
}

}  // namespace LocalDB

SCRIPT_GLOBAL_CLASS(LocalDB::TurntableTempData);
SCRIPT_GLOBAL_CLASS(LocalDB::TurntableTempProxy);
