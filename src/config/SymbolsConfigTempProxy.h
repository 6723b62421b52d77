#pragma once

#include <cstdint>
#include <string>

#include "config/LocalDBTemp.h"
#include "config/RowFields.h"

namespace LocalDB {

struct SymbolsConfigTempData {
    int32_t GameId = 0;
    std::string SymbolsId;
    std::string PictureId;
    std::string PictureUrl;
    std::string PictureSpeedUpUrl;
    std::string WinMovieId;
    std::string DisappearMovieId;
    int32_t WinMovieX = 0;
    int32_t WinMovieY = 0;
    int32_t SymbolsType = 0;
    int32_t SpeedUp = 0;
    std::string RelationSymbolsId;
    int32_t RelationSymbolsNum = 0;
    std::string Sound;
    int32_t Stay = 0;
    int32_t SymbolsTop = 0;
    int32_t RelationSymbolsAdd = 0;

    static const FieldList<SymbolsConfigTempData>& Fields();
    static void scriptBind(script::Binder<SymbolsConfigTempData>& b);
};

// Symbols of every machine.
class SymbolsConfigTempProxy : public LocalDBTemp<SymbolsConfigTempData> {
public:
    using LocalDBTemp::LocalDBTemp;
    static void scriptBind(script::Binder<SymbolsConfigTempProxy>& b);

    // Symbol types left out of the random reel fill (always / outside jackpot games).
    static constexpr int kNeverRandomType = 88;
    static constexpr int kJackpotType = 5;

    // The rows whose GameId is gameid itself.
    RowList getTempByGameId(int gameid) const;
    // The rows of gameid mod 1000 that may fill a reel at random: no type 88, and no type 5
    // unless isJackpot.
    RowList getRadomTempByGameId(int gameid, bool isJackpot) const;
    // The same filter on the rows whose GameId is gameid itself.
    RowList getRadomTempByExactGameId(int gameid, bool isJackpot) const;
    RowPtr getTempBySymbolsId(const std::string& SymbolsId) const;
};

}  // namespace LocalDB
