#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "wire/WireRecord.h"

namespace script {
template <class T>
class Binder;
}

// One cell of a reel window as the game server sends it.
struct SlotsElementVO {
    std::string symbols{};  // symbol id, the key of the symbol table
    std::int32_t type = 0;
    std::int32_t wildDouble = 0;  // a machine's own value (a wild multiplier, a door)
    std::int32_t pengFX = 0;      // a machine's own value (a fire direction)
    std::int32_t eleIndex = 0;    // the cell's position on the machine's reel strip
    std::string param{};

    static void scriptBind(script::Binder<SlotsElementVO>& b);

    WIRE_RECORD(SlotsElementVO, symbols, type, wildDouble, pengFX, eleIndex, param);
};

// The reel window of a stage: the cells of each reel, top first.
struct SlotsLineTableVO {
    std::vector<SlotsElementVO> element1s{};
    std::vector<SlotsElementVO> element2s{};
    std::vector<SlotsElementVO> element3s{};
    std::vector<SlotsElementVO> element4s{};
    std::vector<SlotsElementVO> element5s{};

    // element1s .. element5s by reel index 0 .. 4; none outside.
    const std::vector<SlotsElementVO>* reel(int index) const;
    std::vector<SlotsElementVO>* reel(int index) {
        return const_cast<std::vector<SlotsElementVO>*>(std::as_const(*this).reel(index));
    }

    static void scriptBind(script::Binder<SlotsLineTableVO>& b);

    WIRE_RECORD(SlotsLineTableVO, element1s, element2s, element3s, element4s, element5s);
};

// One winning line. The indexes are rows among a reel's stage cells; negative: the reel is off the line.
struct SlotsRewardLineVO {
    std::string symbols{};
    std::int32_t elementNum = 0;
    std::int32_t winRate = 0;
    std::int32_t element1Index = 0;
    std::int32_t element2Index = 0;
    std::int32_t element3Index = 0;
    std::int32_t element4Index = 0;
    std::int32_t element5Index = 0;
    std::string winMoney{};

    // element1Index .. element5Index by reel index 0 .. 4; -1 outside.
    std::int32_t elementIndex(int reel) const;

    static void scriptBind(script::Binder<SlotsRewardLineVO>& b);

    WIRE_RECORD(SlotsRewardLineVO, symbols, elementNum, winRate, element1Index, element2Index, element3Index,
                element4Index, element5Index, winMoney);
};

// A symbol id (or a machine's own key) with a count.
struct CollectElementVO {
    std::string symbols{};
    std::int32_t num = 0;

    static void scriptBind(script::Binder<CollectElementVO>& b);

    WIRE_RECORD(CollectElementVO, symbols, num);
};

// One reel stage; stages chain through slotsGameVO (cascades, respin steps, two-step reveals).
struct SlotsGameVO {
    std::optional<SlotsLineTableVO> slotsLineTable{};
    std::vector<SlotsRewardLineVO> slotsRewardLines{};
    std::vector<SlotsElementVO> specElements{};
    net::Box<SlotsGameVO> slotsGameVO{};
    std::int32_t otherFreeGameTimes = 0;
    std::int64_t winPoints = 0;
    std::vector<CollectElementVO> collectElements{};

    static void scriptBind(script::Binder<SlotsGameVO>& b);

    WIRE_RECORD(SlotsGameVO, slotsLineTable, slotsRewardLines, specElements, slotsGameVO, otherFreeGameTimes,
                winPoints, collectElements);
};

// The result of one request of a machine.
struct SlotsGameResultVO {
    std::string userId{};
    std::int64_t points = 0;
    std::int64_t vip = 0;
    std::int64_t vipPoint = 0;
    std::int64_t level = 0;
    std::int64_t levelPoint = 0;
    std::optional<SlotsGameVO> slotsGame{};
    std::int64_t winPoints = 0;
    std::int32_t isBouns = 0;
    std::int32_t isFree = 0;
    std::int32_t isJackPot = 0;
    std::int32_t bounsTimes = 0;
    std::int32_t freeTimes = 0;
    std::int32_t jackPottimes = 0;
    std::int64_t totalWinPoint = 0;
    std::int32_t isBurts = 0;
    std::int32_t burtsNeedJabe = 0;
    std::vector<CollectElementVO> collectElements{};
    net::Bytes data{};
    std::int64_t jabe = 0;
    std::int64_t betNum = 0;
    std::int32_t respinTimes = 0;

    // The request this result asks for next: bonus, then jackpot game, then respin, then free spin,
    // else the paid spin (the action codes of NetConst).
    std::int32_t nextAction() const;

    static void scriptBind(script::Binder<SlotsGameResultVO>& b);

    WIRE_RECORD(SlotsGameResultVO, userId, points, vip, vipPoint, level, levelPoint, slotsGame, winPoints,
                isBouns, isFree, isJackPot, bounsTimes, freeTimes, jackPottimes, totalWinPoint, isBurts,
                burtsNeedJabe, collectElements, data, jabe, betNum, respinTimes);
};
