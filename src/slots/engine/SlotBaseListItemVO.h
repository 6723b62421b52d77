#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/ReelsTempProxy.h"
#include "config/SymbolsConfigTempProxy.h"

namespace script {
template <class T>
class Binder;
}

// The client's record of one cell on a reel strip (never sent): made from a server cell, a strip row
// or a random symbol. Reels, strips and cells share records, so a record is one object by identity.
struct SlotBaseListItemVO {
    using SymbolRow = std::shared_ptr<const LocalDB::SymbolsConfigTempData>;
    using ReelRow = std::shared_ptr<const LocalDB::ReelsTempData>;

    SymbolRow temp;      // the symbol drawn in the cell
    SymbolRow liantemp;  // part of a tall symbol: the row named by temp's RelationSymbolsId
    std::int32_t lianindex = 0;  // the part's position within the tall symbol, 0 at the top
    bool notMove = false;        // held while the reels spin to the next chained stage
    std::string param;
    std::int32_t wildDouble = 0;
    std::int32_t pengFX = 0;
    std::int32_t eleIndex = 0;  // position on the reel strip; neighbours may lie one before or past its end
    ReelRow reelsTemp;          // the strip row at eleIndex, when the machine has strips
    std::int32_t inShowDataIndex = 0;  // 1..n among its reel's stage cells; 0 for a record never set as one

    // Rows from this part of a tall symbol down to the part that draws the picture; 0 otherwise.
    std::int32_t getLianpx() const;

    static void scriptBind(script::Binder<SlotBaseListItemVO>& b);
};

using SlotBaseListItemVOPtr = std::shared_ptr<SlotBaseListItemVO>;
using SlotBaseListItemVOList = std::vector<SlotBaseListItemVOPtr>;
