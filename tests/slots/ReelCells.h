#pragma once

#include <algorithm>
#include <vector>

#include "slots/engine/SlotBaseList.h"
#include "slots/engine/SlotBaseListItem.h"

// The shown cells inside a reel's window of showNumber rows, top first.
inline std::vector<SlotBaseListItem*> visibleCells(const SlotBaseList* reel) {
    const int height = reel->showNumber * reel->itemHeight;
    std::vector<SlotBaseListItem*> cells;
    for (SlotBaseListItem* cell : reel->activeRenderers)
        if (cell->visible() && cell->y() > -1 && cell->y() < height - 1) cells.push_back(cell);
    std::sort(cells.begin(), cells.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    return cells;
}
