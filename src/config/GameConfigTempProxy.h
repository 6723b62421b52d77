#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/LocalDBTemp.h"
#include "config/RowFields.h"

namespace LocalDB {

struct GameConfigTempData {
    int32_t GameID = 0;
    std::string Name;
    int32_t NeedLevel = 0;
    int32_t NeedVipLevel = 0;
    std::string IconId;
    std::string IconMovieId;
    std::string PackageName = "";
    std::string LoadingAssembly = "";
    int32_t JackpotType = 0;
    int32_t DisplayIndex = 0;
    std::vector<int32_t> Brelix;
    std::vector<int32_t> FiveOfKind;
    std::vector<int32_t> BigWin;
    std::vector<int32_t> HugeWin;
    std::vector<int32_t> MegaWin;
    std::vector<float> WinMultiple;
    std::vector<std::string> Sound;
    std::vector<std::string> FreeSpinSound;
    std::string UnlockIconID;
    int32_t DisplayMode = 0;
    int32_t BaseBet = 0;
    int32_t Column = 0;
    int32_t Row = 0;
    int32_t VipRoot = 0;
    int32_t Orientation = 3;

    static const FieldList<GameConfigTempData>& Fields();
    static void scriptBind(script::Binder<GameConfigTempData>& b);
};

// The machines and their lobby entries, one row per machine.
class GameConfigTempProxy : public LocalDBTemp<GameConfigTempData> {
public:
    using LocalDBTemp::LocalDBTemp;
    static void scriptBind(script::Binder<GameConfigTempProxy>& b);

    // The registered table, or none.
    static GameConfigTempProxy* GetProxy();
    RowPtr findById(int GameID) const;
    RowPtr findByName(const std::string& packageName) const;
    RowPtr findByColumnAndRow(int column, int row, bool isVipRoot) const;
    // Rows of the status room (VipRoot 1) or of the main room (VipRoot 0).
    int getGameCount(bool isVip) const;
    RowPtr findByDisplayIndex(int index) const;
    // Orders the table itself by DisplayIndex (equal ones keep their order) and answers a copy of
    // the list; later first-row queries see the new order.
    RowList SortByList();
};

}  // namespace LocalDB
