#pragma once

#include <cstdint>
#include <vector>

#include "slots/engine/SlotBaseList.h"
#include "slots/engine/SlotBaseListItem.h"

// The gem-priced special bonus: the offer, the three-reel window, its reels and cells, and the
// result. The offer and the windows are not built yet: each one, when asked to open, logs and
// hands the machine back at once ("UPDATA_RESULT" on the next frame, as a closed window would), so
// the spin cycle goes on with the result it has.
namespace SpecialBonus {

class SpecialBonusAlert {
public:
    // Offers to multiply `win` for `cost` gems.
    static void Open(std::int64_t win, std::int64_t cost);
    static void Close();
    // Same as Open and Close.
    static void show(std::int64_t win, std::int64_t cost) { Open(win, cost); }
    static void close() { Close(); }
};

class SpecialBonusWindow {
public:
    // The three reels to the symbol ids the server chose, then the result for `win`.
    static void Open(const std::vector<std::int32_t>& res, std::int64_t win);
    static void Close();
    // Same as Open.
    static void show(const std::vector<std::int32_t>& res, std::int64_t win) { Open(res, win); }
};

class SpecialBonusResult {
public:
    // The multiplier and the counting total `times` x `win`.
    static void Open(std::int64_t times, std::int64_t win);
    static void Close();
};

// A reel of the special bonus window: a longer, slower stop bounce and cells of the game common
// package's item "item_specialbonus".
class SpecialBonusList : public SlotBaseList {
public:
    void ConstructFromXML() override;
    static void scriptBind(script::Binder<SpecialBonusList>& b);
};

// A cell of the special bonus reels: pictures of the game common package, no win movie.
class SpecialBonusListItem : public SlotBaseListItem {
public:
    void ConstructFromXML() override;
    void showMovie() override {}
    static void scriptBind(script::Binder<SpecialBonusListItem>& b);
};

}  // namespace SpecialBonus

using SpecialBonus::SpecialBonusAlert;
using SpecialBonus::SpecialBonusList;
using SpecialBonus::SpecialBonusListItem;
using SpecialBonus::SpecialBonusResult;
using SpecialBonus::SpecialBonusWindow;
