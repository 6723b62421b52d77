/*
 * Looks up machine rows by id, package name, lobby position or display index, and counts them per
 * room. Rows come in through LocalDBTemp::readRow, which uses Fields to match XML cells to
 * members, and the queries then scan the shared tempList from the front. When several rows match,
 * the first in the current order wins, so SortByList, which reorders that same list, can change
 * later answers. A search without a match answers null.
 */
#include "config/GameConfigTempProxy.h"

#include <algorithm>

#include "config/TableAccess.h"
#include "config/TableScriptValues.h"

namespace LocalDB {

// readRow finds each XML cell here by name and skips a cell that has no entry, so a new member
// stays at its default until it is listed. A missing or blank cell also leaves the default, which
// is 3 for Orientation and 0 for the other single numbers. The list is built on the first call and
// lives until the program ends, so the returned reference can be kept.
const FieldList<GameConfigTempData>& GameConfigTempData::Fields() {
    static const FieldList<GameConfigTempData> fields{
        LOCALDB_FIELD(GameConfigTempData, GameID),       LOCALDB_FIELD(GameConfigTempData, Name),
        LOCALDB_FIELD(GameConfigTempData, NeedLevel),    LOCALDB_FIELD(GameConfigTempData, NeedVipLevel),
        LOCALDB_FIELD(GameConfigTempData, IconId),       LOCALDB_FIELD(GameConfigTempData, IconMovieId),
        LOCALDB_FIELD(GameConfigTempData, PackageName),  LOCALDB_FIELD(GameConfigTempData, LoadingAssembly),
        LOCALDB_FIELD(GameConfigTempData, JackpotType),  LOCALDB_FIELD(GameConfigTempData, DisplayIndex),
        LOCALDB_FIELD(GameConfigTempData, Brelix),       LOCALDB_FIELD(GameConfigTempData, FiveOfKind),
        LOCALDB_FIELD(GameConfigTempData, BigWin),       LOCALDB_FIELD(GameConfigTempData, HugeWin),
        LOCALDB_FIELD(GameConfigTempData, MegaWin),      LOCALDB_FIELD(GameConfigTempData, WinMultiple),
        LOCALDB_FIELD(GameConfigTempData, Sound),        LOCALDB_FIELD(GameConfigTempData, FreeSpinSound),
        LOCALDB_FIELD(GameConfigTempData, UnlockIconID), LOCALDB_FIELD(GameConfigTempData, DisplayMode),
        LOCALDB_FIELD(GameConfigTempData, BaseBet),      LOCALDB_FIELD(GameConfigTempData, Column),
        LOCALDB_FIELD(GameConfigTempData, Row),          LOCALDB_FIELD(GameConfigTempData, VipRoot),
        LOCALDB_FIELD(GameConfigTempData, Orientation),
    };
    return fields;
}

// Callers must check for null before they query, unlike with GiftTempProxy and PayLineTempProxy,
// whose getProxy falls back to an empty table.
GameConfigTempProxy* GameConfigTempProxy::GetProxy() {
    return registered<GameConfigTempProxy>();
}

// The answer shares ownership of the row, so it stays usable after the table is read again, but it
// then shows the old values.
GameConfigTempProxy::RowPtr GameConfigTempProxy::findById(int GameID) const {
    for (const auto& r : tempList)
        if (r->GameID == GameID) return r;
    return nullptr;
}

// Compares the whole string with case, so a package name that differs only in capitals is not
// found.
GameConfigTempProxy::RowPtr GameConfigTempProxy::findByName(const std::string& packageName) const {
    for (const auto& r : tempList)
        if (r->PackageName == packageName) return r;
    return nullptr;
}

GameConfigTempProxy::RowPtr GameConfigTempProxy::findByColumnAndRow(int column, int row,
                                                                    bool isVipRoot) const {
    // VipRoot is a number in the table, so the flag is turned into 1 or 0 and compared exactly. A
    // row with any other value, say 2, is found for neither room. The same column and row may
    // occur once in each room, which is why the position alone is not enough.
    const int vipRoot = isVipRoot ? 1 : 0;
    for (const auto& r : tempList)
        if (r->Column == column && r->Row == row && r->VipRoot == vipRoot) return r;
    return nullptr;
}

int GameConfigTempProxy::getGameCount(bool isVip) const {
    const int vipRoot = isVip ? 1 : 0;
    // Counts by the same exact rule as findByColumnAndRow, so a VipRoot of 2 is in neither total
    // and the two counts need not add up to the size of the table.
    return static_cast<int>(std::count_if(tempList.begin(), tempList.end(),
                                          [&](const auto& r) { return r->VipRoot == vipRoot; }));
}

// Works on the value of the field, not on the position in the list, so it needs no earlier
// SortByList. Rows without a DisplayIndex cell hold 0, and an index of 0 answers the first of
// them.
GameConfigTempProxy::RowPtr GameConfigTempProxy::findByDisplayIndex(int index) const {
    for (const auto& r : tempList)
        if (r->DisplayIndex == index) return r;
    return nullptr;
}

GameConfigTempProxy::RowList GameConfigTempProxy::SortByList() {
    // Only the shared pointers move, so rows already handed out are untouched. Indexes 5, 2, 5
    // become 2, 5, 5 with the two fives still in file order, which keeps first-match searches
    // among them steady. Reading the table again restores the file order, and the sort must then
    // be repeated.
    std::stable_sort(tempList.begin(), tempList.end(),
                     [](const RowPtr& a, const RowPtr& b) { return a->DisplayIndex < b->DisplayIndex; });
    return tempList;
}

void GameConfigTempData::scriptBind(script::Binder<GameConfigTempData>& b) {
    b.readonly("GameID", &GameConfigTempData::GameID)
        .readonly("Name", &GameConfigTempData::Name)
        .readonly("NeedLevel", &GameConfigTempData::NeedLevel)
        .readonly("NeedVipLevel", &GameConfigTempData::NeedVipLevel)
        .readonly("IconId", &GameConfigTempData::IconId)
        .readonly("IconMovieId", &GameConfigTempData::IconMovieId)
        .readonly("PackageName", &GameConfigTempData::PackageName)
        .readonly("LoadingAssembly", &GameConfigTempData::LoadingAssembly)
        .readonly("JackpotType", &GameConfigTempData::JackpotType)
        .readonly("DisplayIndex", &GameConfigTempData::DisplayIndex)
        .readonly("Brelix", &GameConfigTempData::Brelix)
        .readonly("FiveOfKind", &GameConfigTempData::FiveOfKind)
        .readonly("BigWin", &GameConfigTempData::BigWin)
        .readonly("HugeWin", &GameConfigTempData::HugeWin)
        .readonly("MegaWin", &GameConfigTempData::MegaWin)
        .readonly("WinMultiple", &GameConfigTempData::WinMultiple)
        .readonly("Sound", &GameConfigTempData::Sound)
        .readonly("FreeSpinSound", &GameConfigTempData::FreeSpinSound)
        .readonly("UnlockIconID", &GameConfigTempData::UnlockIconID)
        .readonly("DisplayMode", &GameConfigTempData::DisplayMode)
        .readonly("BaseBet", &GameConfigTempData::BaseBet)
        .readonly("Column", &GameConfigTempData::Column)
        .readonly("Row", &GameConfigTempData::Row)
        .readonly("VipRoot", &GameConfigTempData::VipRoot)
        .readonly("Orientation", &GameConfigTempData::Orientation);
}

// SortByList is not bound here, so a script cannot reorder the table through these methods.
void GameConfigTempProxy::scriptBind(script::Binder<GameConfigTempProxy>& b) {
    bindTable(b)
        .function("GetProxy", &GameConfigTempProxy::GetProxy)
        .method("findById", &GameConfigTempProxy::findById)
        .method("findByName", &GameConfigTempProxy::findByName)
        .method("findByColumnAndRow", &GameConfigTempProxy::findByColumnAndRow)
        .method("getGameCount", &GameConfigTempProxy::getGameCount)
        .method("findByDisplayIndex", &GameConfigTempProxy::findByDisplayIndex);
}

}  // namespace LocalDB

SCRIPT_GLOBAL_CLASS(LocalDB::GameConfigTempData);
SCRIPT_GLOBAL_CLASS(LocalDB::GameConfigTempProxy);
