/*
 * Defines two trees of records and a builder for each: a spin result with nested reel stages, and
 * a lobby login reply. The records are plain aggregates with default values, so a builder names
 * the members it wants and leaves the rest at zero or empty. Each WIRE_RECORD line lists the
 * members of its record in declaration order. The builders use fixed numbers and no outside state,
 * so the content is the same on each call and measurements stay comparable. makeSpinResult chains
 * two stages from makeStage, while makeLobbyReply fills its tree by itself.
 */
#pragma once

// The record shapes the wire benchmarks measure, declared here only for measuring, and the
// typical values each is filled with.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "wire/ServerInfoVO.h"
#include "wire/WireRecord.h"

namespace bench {

// Shaped like the server's spin result: two chained reel stages of five reels by three cells,
// winning lines, collect entries, a reel-stop list and the result scalars.
struct Cell {
    // Member order matters to the builders too: designated initialisers have to follow the order
    // of declaration, so moving a member can stop makeStage from compiling.
    std::string symbols{};
    std::int32_t type = 0;
    std::int32_t wildDouble = 0;
    std::int32_t pengFX = 0;
    std::int32_t eleIndex = 0;
    std::string param{};
    WIRE_RECORD(Cell, symbols, type, wildDouble, pengFX, eleIndex, param);
};

// In the sample lines the reels beyond elementNum carry index -1: a line of 3 has -1 for reels 4
// and 5. The win itself is held as text, not as a number.
struct WinLine {
    std::string symbols{};
    std::int32_t elementNum = 0;
    std::int32_t winRate = 0;
    std::int32_t element1Index = 0;
    std::int32_t element2Index = 0;
    std::int32_t element3Index = 0;
    std::int32_t element4Index = 0;
    std::int32_t element5Index = 0;
    std::string winMoney{};
    WIRE_RECORD(WinLine, symbols, elementNum, winRate, element1Index, element2Index, element3Index,
                element4Index, element5Index, winMoney);
};

// Used at two levels, inside each stage and again in the result as a whole.
struct CollectEntry {
    std::string symbols{};
    std::int32_t num = 0;
    WIRE_RECORD(CollectEntry, symbols, num);
};

// One list per reel; makeStage puts three cells in each, which makes 15 cells per window.
struct ReelWindow {
    std::vector<Cell> element1s{};
    std::vector<Cell> element2s{};
    std::vector<Cell> element3s{};
    std::vector<Cell> element4s{};
    std::vector<Cell> element5s{};
    WIRE_RECORD(ReelWindow, element1s, element2s, element3s, element4s, element5s);
};

struct Stage {
    std::optional<ReelWindow> slotsLineTable{};
    std::vector<WinLine> slotsRewardLines{};
    std::vector<Cell> specElements{};
    // The next stage of the chain. A record cannot hold itself by value, and std::optional would
    // need the complete type, so the link goes through a box. It stays empty on the last stage.
    net::Box<Stage> slotsGameVO{};
    std::int32_t otherFreeGameTimes = 0;
    std::int64_t winPoints = 0;
    std::vector<CollectEntry> collectElements{};
    std::vector<std::int32_t> reelStops{};
    WIRE_RECORD(Stage, slotsLineTable, slotsRewardLines, specElements, slotsGameVO, otherFreeGameTimes,
                winPoints, collectElements, reelStops);
};

struct SpinResult {
    std::string userId{};
    // Balances need 64 bits: the sample value 12,345,678,901 does not fit in 32.
    std::int64_t points = 0;
    std::int64_t vip = 0;
    std::int64_t vipPoint = 0;
    std::int64_t level = 0;
    std::int64_t levelPoint = 0;
    // Optional, so a result without any stage differs from one whose stage has default values.
    std::optional<Stage> slotsGame{};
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
    std::vector<CollectEntry> collectElements{};
    // Left empty by makeSpinResult, so the sample measures no raw payload here.
    net::Bytes data{};
    std::int64_t jabe = 0;
    std::int64_t betNum = 0;
    std::int32_t respinTimes = 0;
    WIRE_RECORD(SpinResult, userId, points, vip, vipPoint, level, levelPoint, slotsGame, winPoints, isBouns,
                isFree, isJackPot, bounsTimes, freeTimes, jackPottimes, totalWinPoint, isBurts, burtsNeedJabe,
                collectElements, data, jabe, betNum, respinTimes);
};

// Builds one stage whose cells depend on seed alone. With seed 1, reel 2 and row 1, k is 8: symbol
// 108, type 2, wildDouble 0 and eleIndex 34. One row higher k is 7, a multiple of 7, so wildDouble
// becomes 2.
inline Stage makeStage(int seed, bool lines) {
    Stage s;
    ReelWindow w;
    // The array order ties the loop's reel number to the member, so reel 0 fills element1s and
    // reel 4 fills element5s.
    std::vector<Cell>* reels[] = {&w.element1s, &w.element2s, &w.element3s, &w.element4s, &w.element5s};
    for (int reel = 0; reel < 5; ++reel) {
        for (int row = 0; row < 3; ++row) {
            const int k = seed + reel * 3 + row;
            reels[reel]->push_back(Cell{.symbols = std::to_string(100 + k % 12),
                                        .type = k % 6,
                                        .wildDouble = k % 7 == 0 ? 2 : 0,
                                        .eleIndex = 10 + k * 3});
        }
    }
    // The window is moved, so the pointers in reels must not be used to add cells after this.
    s.slotsLineTable = std::move(w);
    // Without lines the stage has no winning lines and winPoints stays 0 until the caller sets it.
    if (lines) {
        s.slotsRewardLines.push_back(WinLine{.symbols = "103",
                                             .elementNum = 3,
                                             .winRate = 20,
                                             .element1Index = 1,
                                             .element2Index = 1,
                                             .element3Index = 0,
                                             .element4Index = -1,
                                             .element5Index = -1,
                                             .winMoney = "20000"});
        s.slotsRewardLines.push_back(WinLine{.symbols = "107",
                                             .elementNum = 4,
                                             .winRate = 50,
                                             .element1Index = 0,
                                             .element2Index = 1,
                                             .element3Index = 2,
                                             .element4Index = 1,
                                             .element5Index = -1,
                                             .winMoney = "50000"});
        // The sum of the two lines above, 20000 + 50000; keep it in step with them.
        s.winPoints = 70000;
    }
    // From here on the content is the same for both kinds of stage, so a stage without lines still
    // has nested records and an integer list to encode.
    s.specElements.push_back(Cell{.symbols = "110", .type = 3, .eleIndex = 42});
    s.collectElements.push_back(CollectEntry{.symbols = "110", .num = 1});
    s.reelStops = {12, 40, 7, 33, 21};
    return s;
}

// The totals agree: 70000 from the first stage and 20000 from the second give the winPoints of
// 90000.
inline SpinResult makeSpinResult() {
    SpinResult r{.userId = "u1029384756",
                 .points = 12'345'678'901,
                 .vip = 3,
                 .vipPoint = 5400,
                 .level = 87,
                 .levelPoint = 123456,
                 .winPoints = 90000,
                 .isFree = 1,
                 .freeTimes = 7,
                 .totalWinPoint = 310000,
                 .jabe = 120,
                 .betNum = 10000};
    Stage first = makeStage(1, true);
    // Seed 5 makes k run from 5 to 19, so the symbols pass 111 and start again at 100 when k
    // reaches 12.
    Stage second = makeStage(5, false);
    second.winPoints = 20000;
    // The second stage has to be complete before this move, and the first before it is moved into
    // the result, because neither local is used afterwards.
    first.slotsGameVO = std::move(second);
    r.slotsGame = std::move(first);
    r.collectElements.push_back(CollectEntry{.symbols = "multiplier", .num = 2});
    return r;
}

// Shaped like the lobby login reply: the pools of every machine, the lobby record with the
// free-coins wheel, the player, and a server descriptor per machine, in one tree.
struct JackpotInfoVO {
    std::int32_t jackpotId = 0;
    std::int32_t type = 0;
    std::int64_t rewardPoint = 0;
    std::int64_t oldRewardPoint = 0;
    WIRE_RECORD(JackpotInfoVO, jackpotId, type, rewardPoint, oldRewardPoint);
};

// A record around a single list, which adds one level of nesting between the reply and its pools.
struct JackpotInfosVO {
    std::vector<JackpotInfoVO> jackpotInfos{};
    WIRE_RECORD(JackpotInfosVO, jackpotInfos);
};

struct LuckPanConfigVO {
    std::int64_t id = 0;
    std::int64_t val = 0;
    WIRE_RECORD(LuckPanConfigVO, id, val);
};

// The deepest branch of the reply: it sits inside the hall record and holds a list of records of
// its own.
struct UserActiveInfoVO {
    std::int32_t activeRate = 0;
    std::int64_t curExp = 0;
    std::int32_t activeRewardNum = 0;
    std::int64_t totalExp = 0;
    std::int64_t userDayActiveTime = 0;
    std::int64_t activeRewards = 0;
    std::vector<LuckPanConfigVO> configs{};
    std::int64_t curTotal = 0;
    std::int64_t speedUpStartTime = 0;
    std::int64_t speedUpEndTime = 0;
    std::int32_t speedUpRate = 0;
    WIRE_RECORD(UserActiveInfoVO, activeRate, curExp, activeRewardNum, totalExp, userDayActiveTime,
                activeRewards, configs, curTotal, speedUpStartTime, speedUpEndTime, speedUpRate);
};

struct UserHallInfoVO {
    std::int64_t happyHalloweenStartTime = 0;
    std::int64_t happyHalloweenEndTime = 0;
    std::optional<UserActiveInfoVO> userActiveInfoVO{};
    WIRE_RECORD(UserHallInfoVO, happyHalloweenStartTime, happyHalloweenEndTime, userActiveInfoVO);
};

struct UserVO {
    std::string userId{};
    std::string userName{};
    std::int64_t points = 0;
    std::int64_t vip = 0;
    std::int64_t vipPoint = 0;
    std::int64_t level = 0;
    std::int64_t levelPoint = 0;
    std::int64_t startTime = 0;
    std::int64_t maxWinPoint = 0;
    std::int64_t winTimes = 0;
    std::int64_t userDayActiveTime = 0;
    std::int64_t jabe = 0;
    // A float here, while UserActiveInfoVO has an integer under the same name.
    float activeRate = 0;
    std::int64_t id = 0;
    std::string facebookId{};
    std::int32_t newPlayerType = 0;
    WIRE_RECORD(UserVO, userId, userName, points, vip, vipPoint, level, levelPoint, startTime, maxWinPoint,
                winTimes, userDayActiveTime, jabe, activeRate, id, facebookId, newPlayerType);
};

// The three optional parts can be absent altogether; the lists and strings are simply empty when
// there is nothing to carry.
struct LobbyLoginReply {
    std::optional<JackpotInfosVO> jackpots{};
    std::optional<UserHallInfoVO> hallInfo{};
    std::optional<UserVO> user{};
    std::vector<ServerInfoVO> servers{};
    std::vector<std::int64_t> longValues{};
    std::string clientNumId{};
    std::string token{};
    WIRE_RECORD(LobbyLoginReply, jackpots, hallInfo, user, servers, longValues, clientNumId, token);
};

inline LobbyLoginReply makeLobbyReply() {
    // Sets the size of the reply: 18 machines with 4 pools each give 72 pool records, plus 18
    // server records.
    constexpr int kMachines = 18;
    LobbyLoginReply r;
    // emplace creates the record inside the optional and returns it, so the pools are added in
    // place rather than copied in afterwards.
    auto& pools = r.jackpots.emplace().jackpotInfos;
    for (int game = 1; game <= kMachines; ++game) {
        for (int type = 1; type <= 4; ++type) {
            // Game 1 with type 2 gets 12,500,000,000 + 7,919 = 12,500,007,919. The division is
            // between integers, so type 3 starts from 8,333,333,333. oldRewardPoint stays 0.
            pools.push_back(JackpotInfoVO{
                .jackpotId = game, .type = type, .rewardPoint = 25'000'000'000LL / type + game * 7'919LL});
        }
    }
    // The times are consistent with each other: userDayActiveTime lies between the start and the
    // end of the speed-up, and all three lie within the hall record's period set below.
    UserActiveInfoVO active{.activeRate = 2,
                            .curExp = 3'500,
                            .activeRewardNum = 3,
                            .totalExp = 12'000,
                            .userDayActiveTime = 1'798'000'000'000LL,
                            .activeRewards = 150'000,
                            .curTotal = 640'000,
                            .speedUpStartTime = 1'797'990'000'000LL,
                            .speedUpEndTime = 1'798'080'000'000LL,
                            .speedUpRate = 2};
    // The values grow with the square of the position, from 10,000 for the first entry to
    // 1,440,000 for the twelfth, so the numbers differ in size.
    for (int i = 1; i <= 12; ++i)
        active.configs.push_back(LuckPanConfigVO{.id = i, .val = 10'000LL * i * i});
    r.hallInfo = UserHallInfoVO{.happyHalloweenStartTime = 1'796'000'000'000LL,
                                .happyHalloweenEndTime = 1'799'000'000'000LL,
                                .userActiveInfoVO = std::move(active)};
    // The members not named here keep their defaults, so the sample also has an empty string and a
    // zero among the filled ones.
    r.user = UserVO{.userId = "u1029384756",
                    .userName = "Guest 1029384756",
                    .points = 12'345'678'901,
                    .vip = 3,
                    .vipPoint = 5'400,
                    .level = 87,
                    .levelPoint = 123'456,
                    .startTime = 1'760'000'000'000LL,
                    .maxWinPoint = 4'500'000,
                    .winTimes = 912,
                    .userDayActiveTime = 1'798'000'000'000LL,
                    .jabe = 120,
                    .activeRate = 1.5F,
                    .id = 1'029'384'756};
    for (int game = 1; game <= kMachines; ++game) {
        // Game 3 gets appId 103, onlineNum 1,111 and the ports 9003, 9103 and 9203. The three port
        // ranges lie 100 apart and stay distinct as long as there are fewer than 100 machines.
        r.servers.push_back(ServerInfoVO{.appId = 100 + game,
                                         .ip = "game" + std::to_string(game) + ".example.net",
                                         .onlineNum = 1'000 + game * 37,
                                         .tport = 9'000 + game,
                                         .wport = 9'100 + game,
                                         .hport = 9'200 + game,
                                         .gameId = game});
    }
    // Three sizes of number: a single digit, one in the thousands and one too large for 32 bits.
    r.longValues = {6, 1'204, 98'765'432'100LL};
    r.clientNumId = "c-7731";
    r.token = "4f1c2a9be07d4d1e8a6b35c90f2e7a11";
    return r;
}

}  // namespace bench
