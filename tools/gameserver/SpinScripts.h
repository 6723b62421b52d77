#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gameserver/GameServer.h"
#include "net/NetConst.h"
#include "slots/engine/JackpotFishResultVO.h"
#include "slots/engine/SlotsGameResultVO.h"

// Builders of the results and scripted sequences a machine's game server answers with.
namespace testserver::spins {

// A reel window: symbol ids by reel, each reel top first.
using Grid = std::vector<std::vector<std::string>>;

// Request actions of the spin cycle.
inline constexpr int kPaidSpin = NetConst::Slots_Spin_Normal;
inline constexpr int kFreeSpin = NetConst::Slots_Spin_Free;
inline constexpr int kBonus = NetConst::Slots_Spin_Bouns;
inline constexpr int kJackpot = NetConst::Slots_Spin_Jackpot;
inline constexpr int kBurst = NetConst::Slots_Spin_Burts;
inline constexpr int kBonusCommit = NetConst::Slots_Commit_BOUNS;
inline constexpr int kRespin = NetConst::Slots_RESpin;

// ---- records ----

// `reels` x `rows` of one symbol.
Grid fill(int reels, int rows, const std::string& id);
// The window with `id` put at (reel, row) for each given position.
Grid with(Grid grid, const std::vector<std::pair<int, int>>& cells, const std::string& id);
SlotsLineTableVO table(const Grid& grid);
// A winning line: its row on each reel (-1: the reel is off the line, missing reels too).
SlotsRewardLineVO line(const std::vector<int>& rows, const std::string& symbol, std::int64_t win);
// One stage; its win is `win`, or the lines' wins added up when `win` is below 0.
SlotsGameVO stage(const Grid& grid, std::vector<SlotsRewardLineVO> lines = {}, std::int64_t win = -1);
// The cells of `grid` showing `id`, as feature symbols of a stage.
std::vector<SlotsElementVO> cellsOf(const Grid& grid, const std::string& id);
// A result of chained stages (the first is shown first); its win is the stages' wins added up.
SlotsGameResultVO result(std::vector<SlotsGameVO> stages);
SlotsGameResultVO result(SlotsGameVO stage);

// ---- steps ----

// A paid spin answered by `result`.
SpinStep paidSpin(SlotsGameResultVO result);
// A paid spin showing `grid` with these winning lines (win = the lines' wins, or `win` when >= 0).
SpinStep paidSpin(const Grid& grid, std::vector<SlotsRewardLineVO> lines = {}, std::int64_t win = -1);
// A paid spin whose stages chain (a cascade, a two-step reveal).
SpinStep chainedSpin(std::vector<SlotsGameVO> stages);
// `action` refused with `code` (phase 3).
SpinStep refusal(int code, int action = kPaidSpin);

struct FreeSpinPlan {
    Grid trigger{};  // the triggering paid spin's window; its scatters are the feature symbols
    std::string scatter = "S";
    int freeTimes = 3;  // free spins won
    std::int64_t triggerWin = 0;
    Grid spin{};                       // the window of every free spin (empty: the trigger's)
    std::vector<std::int64_t> wins{};  // the win of each free spin (missing: 0)
};
// The trigger (isFree 1, freeTimes) and its free spins: freeTimes counts down, totalWinPoint adds
// the free spins' wins, and the last one has isFree 0.
std::vector<SpinStep> freeSpins(const FreeSpinPlan& plan);

struct RespinPlan {
    Grid trigger{};
    int respinTimes = 2;
    std::int64_t triggerWin = 0;
    Grid spin{};
    std::vector<std::int64_t> wins{};
};
// The trigger (respinTimes n) and n respins counting down to 0; totalWinPoint adds their wins.
std::vector<SpinStep> respins(const RespinPlan& plan);

// A paid spin with bonus symbols (isBouns 1), the bonus reply (longValues[0] = win, data[0] the
// result, isBouns 0) and the commit reply.
std::vector<SpinStep> bonus(const Grid& trigger, const std::string& bonusSymbol, std::int64_t win);
// For a gallery machine: a paid spin with bonus symbols (isBouns 1), the bonus reply with the bag
// (longValues = the figures' values, intValues = {lives}, data[0] the result) and the commit left to
// the server (it credits the client's claim up to the robbers' values of the bag).
std::vector<SpinStep> gallery(const Grid& trigger, const std::string& bonusSymbol,
                              std::vector<std::int64_t> values, int lives = 3);
// A paid spin with jackpot symbols (isJackPot 1) and the jackpot reply (data[0] the result, data[1]
// the pool of `type` won with `reward`).
std::vector<SpinStep> jackpot(const Grid& trigger, const std::string& jackpotSymbol, int type,
                              std::int64_t reward);

// A special bonus purchase answered with these symbol ids; the server adds the offer's result, takes
// the gems and credits the multiplied win.
SpinStep burst(std::vector<std::int32_t> ids);

// The parameters of replies, for scripting them by hand.
ParamVO resultParams(const SlotsGameResultVO& result);
ParamVO bonusParams(const SlotsGameResultVO& result, std::int64_t win);
ParamVO galleryParams(const SlotsGameResultVO& result, std::vector<std::int64_t> values, int lives);
ParamVO jackpotParams(const SlotsGameResultVO& result, const JackpotFishResultVO& outcome);

}  // namespace testserver::spins
