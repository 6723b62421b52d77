/*
 * Keeps only the latest result and balance in static fields.
 */
#include "match/MatchResultWindow.h"

namespace SlotMatch {

void MatchResultWindow::show(const GameMatchResultRecordVO& vo, std::int64_t usermoney) {
    lastShown = vo;
    lastMoney = usermoney;
}

}  // namespace SlotMatch
