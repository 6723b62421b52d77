#pragma once

#include <vector>

#include "hall/ColumnItemVO.h"
#include "uikit/Object.h"

namespace uikit {
class List;
}

// Turns the game configuration rows into the lobby list's columns for the normal or the VIP room,
// three or four columns to a page by the width of the UI root, and fills the list with them.
class ArrageHallIconController {
public:
    // Width and height of one column at scale 1.
    static constexpr float kColumnWidth = 280;
    static constexpr float kColumnHeight = 620;
    // A root wider than this takes four columns to a page, else three.
    static constexpr float kWideRootWidth = 1280;

    explicit ArrageHallIconController(uikit::List* list);
    ~ArrageHallIconController();
    ArrageHallIconController(const ArrageHallIconController&) = delete;
    ArrageHallIconController& operator=(const ArrageHallIconController&) = delete;

    std::vector<ColumnItemVO> ColumnDatas;
    uikit::Ref<uikit::List> listGame;
    int pageSize = 4;
    int pageCount = 0;
    // The room shown; kept for the whole run, so the lobby comes back in the room it was left in.
    static inline bool isVipRoot = false;
    bool vipBoot() const { return isVipRoot; }

    void CaclPages();
    void AnalysisColumns();
    void FullColumns();
    void RefreshIcons();
    void setVip(bool vipRoot);
    void installAD();
    void installMonthCard();
    void InstallVipRoot();

private:
    void renderColumn(int index, uikit::Object* item);
    void appendEmptyColumn();
};
