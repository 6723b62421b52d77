/*
 * Answers simple questions about a spin's result records and exposes those records to scripts. A
 * result holds a game stage, which holds a line table of cells per reel, reward lines and possibly
 * a further chained stage. Two lookups turn a reel number counted from 0 into one of five
 * separately named members, and a third picks the kind of spin that comes next from the result's
 * counters. The lookups change nothing in the records; the rest is binding tables that pair script
 * names with members.
 */
#include "slots/engine/SlotsGameResultVO.h"

#include "net/NetConst.h"
#include "script/Binding.h"

// The pointer leads into this record's own vector, so it must not outlive the record. Reels count
// from 0 while the members count from 1: reel(2) gives element3s. Outside 0..4 the answer is null,
// which a caller has to test before using it.
const std::vector<SlotsElementVO>* SlotsLineTableVO::reel(int index) const {
    switch (index) {
        case 0:
            return &element1s;
        case 1:
            return &element2s;
        case 2:
            return &element3s;
        case 3:
            return &element4s;
        case 4:
            return &element5s;
        default:
            return nullptr;
    }
}

// Same shift as in the line table: elementIndex(0) reads element1Index and elementIndex(4) reads
// element5Index. A reel outside 0..4 gives -1; a stored value is passed on unchecked.
std::int32_t SlotsRewardLineVO::elementIndex(int reel) const {
    switch (reel) {
        case 0:
            return element1Index;
        case 1:
            return element2Index;
        case 2:
            return element3Index;
        case 3:
            return element4Index;
        case 4:
            return element5Index;
        default:
            return -1;
    }
}

// The quoted name is what scripts use, so a member can be renamed in C++ without breaking them as
// long as the string stays.
void SlotsElementVO::scriptBind(script::Binder<SlotsElementVO>& b) {
    b.field("symbols", &SlotsElementVO::symbols)
        .field("type", &SlotsElementVO::type)
        .field("wildDouble", &SlotsElementVO::wildDouble)
        .field("pengFX", &SlotsElementVO::pengFX)
        .field("eleIndex", &SlotsElementVO::eleIndex)
        .field("param", &SlotsElementVO::param);
}

void SlotsLineTableVO::scriptBind(script::Binder<SlotsLineTableVO>& b) {
    b.field("element1s", &SlotsLineTableVO::element1s)
        .field("element2s", &SlotsLineTableVO::element2s)
        .field("element3s", &SlotsLineTableVO::element3s)
        .field("element4s", &SlotsLineTableVO::element4s)
        .field("element5s", &SlotsLineTableVO::element5s)
        // A copy of the reel's cells by index from 0; empty outside 0..4.
        .method("reel", [](SlotsLineTableVO& t, int index) {
            const std::vector<SlotsElementVO>* cells = t.reel(index);
            // The null answer for a bad index becomes an empty list here, so scripts need no nil
            // test. Changing the returned list leaves the record as it was.
            return cells ? *cells : std::vector<SlotsElementVO>{};
        });
}

void SlotsRewardLineVO::scriptBind(script::Binder<SlotsRewardLineVO>& b) {
    b.field("symbols", &SlotsRewardLineVO::symbols)
        .field("elementNum", &SlotsRewardLineVO::elementNum)
        .field("winRate", &SlotsRewardLineVO::winRate)
        .field("element1Index", &SlotsRewardLineVO::element1Index)
        .field("element2Index", &SlotsRewardLineVO::element2Index)
        .field("element3Index", &SlotsRewardLineVO::element3Index)
        .field("element4Index", &SlotsRewardLineVO::element4Index)
        .field("element5Index", &SlotsRewardLineVO::element5Index)
        .field("winMoney", &SlotsRewardLineVO::winMoney)
        .method("elementIndex", &SlotsRewardLineVO::elementIndex);
}

void CollectElementVO::scriptBind(script::Binder<CollectElementVO>& b) {
    b.field("symbols", &CollectElementVO::symbols).field("num", &CollectElementVO::num);
}

void SlotsGameVO::scriptBind(script::Binder<SlotsGameVO>& b) {
    b.field("slotsLineTable", &SlotsGameVO::slotsLineTable)
        .field("slotsRewardLines", &SlotsGameVO::slotsRewardLines)
        .field("specElements", &SlotsGameVO::specElements)
        // The chained stage lives on the heap: scripts read a copy and write a whole record (nil: none).
        .property(
            "slotsGameVO",
            [](SlotsGameVO& g) -> const SlotsGameVO* { return g.slotsGameVO ? &*g.slotsGameVO : nullptr; },
            [](SlotsGameVO& g, SlotsGameVO* next) {
                if (next) {
                    // The copy is complete before the assignment replaces the old stage, so next
                    // may be g itself or a stage further down the chain being replaced.
                    g.slotsGameVO = SlotsGameVO(*next);
                } else {
                    g.slotsGameVO.reset();
                }
            })
        .field("otherFreeGameTimes", &SlotsGameVO::otherFreeGameTimes)
        .field("winPoints", &SlotsGameVO::winPoints)
        .field("collectElements", &SlotsGameVO::collectElements);
}

// The order of the tests is the priority, and a counter of 0 or less counts as nothing due. With
// isFree = 5 and respinTimes = 2 the answer is Slots_RESpin; Slots_Spin_Free comes only once
// respinTimes is down to 0. Setting isBouns to 1 as well would put the bonus ahead of both.
std::int32_t SlotsGameResultVO::nextAction() const {
    if (isBouns > 0) return NetConst::Slots_Spin_Bouns;
    if (isJackPot > 0) return NetConst::Slots_Spin_Jackpot;
    if (respinTimes > 0) return NetConst::Slots_RESpin;
    if (isFree > 0) return NetConst::Slots_Spin_Free;
    return NetConst::Slots_Spin_Normal;
}

void SlotsGameResultVO::scriptBind(script::Binder<SlotsGameResultVO>& b) {
    // Bound as a method, so each call works from the counters as they are then, including values a
    // script has just written.
    b.method("nextAction", &SlotsGameResultVO::nextAction)
        .field("userId", &SlotsGameResultVO::userId)
        .field("points", &SlotsGameResultVO::points)
        .field("vip", &SlotsGameResultVO::vip)
        .field("vipPoint", &SlotsGameResultVO::vipPoint)
        .field("level", &SlotsGameResultVO::level)
        .field("levelPoint", &SlotsGameResultVO::levelPoint)
        .field("slotsGame", &SlotsGameResultVO::slotsGame)
        .field("winPoints", &SlotsGameResultVO::winPoints)
        .field("isBouns", &SlotsGameResultVO::isBouns)
        .field("isFree", &SlotsGameResultVO::isFree)
        .field("isJackPot", &SlotsGameResultVO::isJackPot)
        .field("bounsTimes", &SlotsGameResultVO::bounsTimes)
        .field("freeTimes", &SlotsGameResultVO::freeTimes)
        .field("jackPottimes", &SlotsGameResultVO::jackPottimes)
        .field("totalWinPoint", &SlotsGameResultVO::totalWinPoint)
        .field("isBurts", &SlotsGameResultVO::isBurts)
        .field("burtsNeedJabe", &SlotsGameResultVO::burtsNeedJabe)
        .field("collectElements", &SlotsGameResultVO::collectElements)
        .field("data", &SlotsGameResultVO::data)
        .field("jabe", &SlotsGameResultVO::jabe)
        .field("betNum", &SlotsGameResultVO::betNum)
        .field("respinTimes", &SlotsGameResultVO::respinTimes);
}

SCRIPT_GLOBAL_CLASS(SlotsElementVO);
SCRIPT_GLOBAL_CLASS(SlotsLineTableVO);
SCRIPT_GLOBAL_CLASS(SlotsRewardLineVO);
SCRIPT_GLOBAL_CLASS(CollectElementVO);
SCRIPT_GLOBAL_CLASS(SlotsGameVO);
SCRIPT_GLOBAL_CLASS(SlotsGameResultVO);
