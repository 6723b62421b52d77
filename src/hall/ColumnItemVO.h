#pragma once

#include <memory>

namespace LocalDB {
struct GameConfigTempData;
}

// One column of the lobby's game list: the row it shows (none for an empty column) and its place.
struct ColumnItemVO {
    std::shared_ptr<const LocalDB::GameConfigTempData> GameA;
    int ColumnIndex = 0;
};
