/*
 * Names the columns of the symbol rows, selects symbols by game or by id, and binds record and
 * table for scripts. List queries scan forward and keep table order, giving an empty list when
 * nothing fits. The random-fill query comes in two forms: one reduces the game id first and hands
 * over to the other, which does the filtering.
 */
#include "config/SymbolsConfigTempProxy.h"

#include "config/TableScriptValues.h"

namespace LocalDB {

const FieldList<SymbolsConfigTempData>& SymbolsConfigTempData::Fields() {
    // A member missing from this list would keep its initial value, since the element name is
    // looked up here. A new column therefore needs an entry here as well as a member, and one in
    // scriptBind if scripts are to read it.
    static const FieldList<SymbolsConfigTempData> fields{
        LOCALDB_FIELD(SymbolsConfigTempData, GameId),
        LOCALDB_FIELD(SymbolsConfigTempData, SymbolsId),
        LOCALDB_FIELD(SymbolsConfigTempData, PictureId),
        LOCALDB_FIELD(SymbolsConfigTempData, PictureUrl),
        LOCALDB_FIELD(SymbolsConfigTempData, PictureSpeedUpUrl),
        LOCALDB_FIELD(SymbolsConfigTempData, WinMovieId),
        LOCALDB_FIELD(SymbolsConfigTempData, DisappearMovieId),
        LOCALDB_FIELD(SymbolsConfigTempData, WinMovieX),
        LOCALDB_FIELD(SymbolsConfigTempData, WinMovieY),
        LOCALDB_FIELD(SymbolsConfigTempData, SymbolsType),
        LOCALDB_FIELD(SymbolsConfigTempData, SpeedUp),
        LOCALDB_FIELD(SymbolsConfigTempData, RelationSymbolsId),
        LOCALDB_FIELD(SymbolsConfigTempData, RelationSymbolsNum),
        LOCALDB_FIELD(SymbolsConfigTempData, Sound),
        LOCALDB_FIELD(SymbolsConfigTempData, Stay),
        LOCALDB_FIELD(SymbolsConfigTempData, SymbolsTop),
        LOCALDB_FIELD(SymbolsConfigTempData, RelationSymbolsAdd),
    };
    return fields;
}

// No symbol type is left out here, unlike in the random-fill queries, and the id is compared
// without reduction.
SymbolsConfigTempProxy::RowList SymbolsConfigTempProxy::getTempByGameId(int gameid) const {
    RowList rows;
    for (const auto& r : tempList)
        if (r->GameId == gameid) rows.push_back(r);
    return rows;
}

SymbolsConfigTempProxy::RowList SymbolsConfigTempProxy::getRadomTempByGameId(int gameid,
                                                                             bool isJackpot) const {
    // Ids that differ by a multiple of 1000 share one symbol set: 2007 and 7 both select the rows
    // with GameId 7. An exact multiple such as 3000 selects GameId 0, and a negative id keeps its
    // sign, so -1007 looks for -7.
    return getRadomTempByExactGameId(gameid % 1000, isJackpot);
}

SymbolsConfigTempProxy::RowList SymbolsConfigTempProxy::getRadomTempByExactGameId(int gameid,
                                                                                  bool isJackpot) const {
    RowList rows;
    for (const auto& r : tempList) {
        // This type is dropped before isJackpot is looked at, so the flag cannot bring it back.
        if (r->GameId != gameid || r->SymbolsType == kNeverRandomType) continue;
        // With symbol types 1, 5 and 88 in one game, isJackpot false leaves type 1, and true
        // leaves types 1 and 5.
        if (!isJackpot && r->SymbolsType == kJackpotType) continue;
        rows.push_back(r);
    }
    return rows;
}

SymbolsConfigTempProxy::RowPtr SymbolsConfigTempProxy::getTempBySymbolsId(
    const std::string& SymbolsId) const {
    // Searches across games and stops at the first match, so if two games use the same SymbolsId
    // the earlier row is returned. The ids are text and compared exactly: "07" does not match "7".
    for (const auto& r : tempList)
        if (r->SymbolsId == SymbolsId) return r;
    return nullptr;
}

void SymbolsConfigTempData::scriptBind(script::Binder<SymbolsConfigTempData>& b) {
    b.readonly("GameId", &SymbolsConfigTempData::GameId)
        .readonly("SymbolsId", &SymbolsConfigTempData::SymbolsId)
        .readonly("PictureId", &SymbolsConfigTempData::PictureId)
        .readonly("PictureUrl", &SymbolsConfigTempData::PictureUrl)
        .readonly("PictureSpeedUpUrl", &SymbolsConfigTempData::PictureSpeedUpUrl)
        .readonly("WinMovieId", &SymbolsConfigTempData::WinMovieId)
        .readonly("DisappearMovieId", &SymbolsConfigTempData::DisappearMovieId)
        .readonly("WinMovieX", &SymbolsConfigTempData::WinMovieX)
        .readonly("WinMovieY", &SymbolsConfigTempData::WinMovieY)
        .readonly("SymbolsType", &SymbolsConfigTempData::SymbolsType)
        .readonly("SpeedUp", &SymbolsConfigTempData::SpeedUp)
        .readonly("RelationSymbolsId", &SymbolsConfigTempData::RelationSymbolsId)
        .readonly("RelationSymbolsNum", &SymbolsConfigTempData::RelationSymbolsNum)
        .readonly("Sound", &SymbolsConfigTempData::Sound)
        .readonly("Stay", &SymbolsConfigTempData::Stay)
        .readonly("SymbolsTop", &SymbolsConfigTempData::SymbolsTop)
        .readonly("RelationSymbolsAdd", &SymbolsConfigTempData::RelationSymbolsAdd);
}

void SymbolsConfigTempProxy::scriptBind(script::Binder<SymbolsConfigTempProxy>& b) {
    // The two type constants are published beside the queries, so scripts can test SymbolsType
    // against the same values as the filter. Scripts get the random-fill query in its mod 1000
    // form; the exact-id form is for C++ callers.
    bindTable(b)
        .staticProperty("kNeverRandomType", [] { return kNeverRandomType; })
        .staticProperty("kJackpotType", [] { return kJackpotType; })
        .method("getTempByGameId", &SymbolsConfigTempProxy::getTempByGameId)
        .method("getRadomTempByGameId", &SymbolsConfigTempProxy::getRadomTempByGameId)
        .method("getTempBySymbolsId", &SymbolsConfigTempProxy::getTempBySymbolsId);
}

}  // namespace LocalDB

SCRIPT_GLOBAL_CLASS(LocalDB::SymbolsConfigTempData);
SCRIPT_GLOBAL_CLASS(LocalDB::SymbolsConfigTempProxy);
