/*
 * Builds ready-made script steps for the game server, from a single window of symbols up to whole
 * features. A grid becomes a stage, stages are chained into a result, and the result is wrapped in
 * a SpinStep for the request it answers. The feature builders put a paid spin that announces the
 * feature first, then the answers to the requests that follow, in the order in which the script
 * has to be used up. Nothing here keeps state between calls.
 */
#include "gameserver/SpinScripts.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "wire/WireCodec.h"

namespace testserver::spins {

namespace {

// The last stage of a chain.
SlotsGameVO& last(SlotsGameVO& s) {
    // The reference handed back points into the chain itself, so the caller can hang the next
    // stage on it.
    SlotsGameVO* p = &s;
    while (p->slotsGameVO)
        p = &*p->slotsGameVO;
    return *p;
}

// A plan may list fewer wins than it has spins; the spins past the end of the list win 0.
std::int64_t at(const std::vector<std::int64_t>& wins, int i) {
    return i < static_cast<int>(wins.size()) ? wins[static_cast<std::size_t>(i)] : 0;
}

// A trigger result: the window with its feature symbols.
SlotsGameResultVO trigger(const Grid& grid, const std::string& symbol, std::int64_t win) {
    SlotsGameVO s = stage(grid, {}, win);
    s.specElements = cellsOf(grid, symbol);
    return result(std::move(s));
}

}  // namespace

Grid fill(int reels, int rows, const std::string& id) {
    // The outer vector holds the reels and the inner ones their rows, top first. Negative sizes
    // are raised to 0, as the cast would turn them into huge ones.
    return Grid(static_cast<std::size_t>(std::max(reels, 0)),
                std::vector<std::string>(static_cast<std::size_t>(std::max(rows, 0)), id));
}

// Works on its own copy, so one base grid can serve several windows. Cells are (reel, row) pairs
// counted from 0, and those outside the grid are ignored.
Grid with(Grid grid, const std::vector<std::pair<int, int>>& cells, const std::string& id) {
    for (auto [reel, row] : cells)
        if (reel >= 0 && reel < static_cast<int>(grid.size()) && row >= 0 &&
            row < static_cast<int>(grid[static_cast<std::size_t>(reel)].size()))
            grid[static_cast<std::size_t>(reel)][static_cast<std::size_t>(row)] = id;
    return grid;
}

SlotsLineTableVO table(const Grid& grid) {
    SlotsLineTableVO t;
    for (std::size_t reel = 0; reel < grid.size(); ++reel) {
        auto* cells = t.reel(static_cast<int>(reel));
        // The table has a fixed set of reels; a wider grid is cut at the first reel it has no
        // place for.
        if (!cells) break;
        for (const std::string& id : grid[reel])
            cells->push_back(SlotsElementVO{.symbols = id});
    }
    return t;
}

SlotsRewardLineVO line(const std::vector<int>& rows, const std::string& symbol, std::int64_t win) {
    // Reels past the end of `rows` count as not on the line: {1, 1, 1} gives elementNum 3 and the
    // indexes 1, 1, 1, -1, -1.
    auto row = [&](std::size_t i) { return i < rows.size() ? rows[i] : -1; };
    int count = 0;
    for (int r : rows)
        if (r >= 0) ++count;
    return SlotsRewardLineVO{.symbols = symbol,
                             .elementNum = count,
                             .element1Index = row(0),
                             .element2Index = row(1),
                             .element3Index = row(2),
                             .element4Index = row(3),
                             .element5Index = row(4),
                             .winMoney = std::to_string(win)};
}

SlotsGameVO stage(const Grid& grid, std::vector<SlotsRewardLineVO> lines, std::int64_t win) {
    SlotsGameVO s;
    s.slotsLineTable = table(grid);
    // A negative win asks for the sum of the lines: lines paying 50 and 30 give 80. An explicit 0
    // stays 0 even with paying lines. The sum has to be taken before the lines are moved away
    // below.
    if (win < 0) {
        win = 0;
        for (const SlotsRewardLineVO& l : lines)
            win += std::atoll(l.winMoney.c_str());
    }
    s.slotsRewardLines = std::move(lines);
    s.winPoints = win;
    return s;
}

std::vector<SlotsElementVO> cellsOf(const Grid& grid, const std::string& id) {
    std::vector<SlotsElementVO> out;
    for (const auto& reel : grid)
        for (const std::string& cell : reel)
            if (cell == id) out.push_back(SlotsElementVO{.symbols = id});
    return out;
}

SlotsGameResultVO result(std::vector<SlotsGameVO> stages) {
    SlotsGameResultVO r;
    for (SlotsGameVO& s : stages) {
        // The result's win is the sum over the stages: 100 and 40 give 140, with the second stage
        // nested in the first. A stage that already carries a chain keeps it, but only its own
        // winPoints is added.
        r.winPoints += s.winPoints;
        if (!r.slotsGame) {
            r.slotsGame = std::move(s);
        } else {
            last(*r.slotsGame).slotsGameVO = std::move(s);
        }
    }
    return r;
}

SlotsGameResultVO result(SlotsGameVO stage) {
    // Filled by push_back because a braced list would copy the stage instead of moving it.
    std::vector<SlotsGameVO> one;
    one.push_back(std::move(stage));
    return result(std::move(one));
}

SpinStep paidSpin(SlotsGameResultVO result) {
    return SpinStep::result(kPaidSpin, std::move(result));
}

SpinStep paidSpin(const Grid& grid, std::vector<SlotsRewardLineVO> lines, std::int64_t win) {
    return paidSpin(result(stage(grid, std::move(lines), win)));
}

SpinStep chainedSpin(std::vector<SlotsGameVO> stages) {
    return paidSpin(result(std::move(stages)));
}

// The code comes first here and the action first in SpinStep::refuse(); both are ints, so the
// compiler does not notice a swap.
SpinStep refusal(int code, int action) {
    return SpinStep::refuse(action, code);
}

// Gives freeTimes + 1 steps, each saying how many spins are left after it. With freeTimes 3 and
// wins {100, 50} the trigger says 3 and the free spins say 2, 1, 0, with isFree 1, 1, 0 and
// totalWinPoint 100, 150, 150. The trigger's own win is not part of that total.
std::vector<SpinStep> freeSpins(const FreeSpinPlan& plan) {
    std::vector<SpinStep> steps;
    SlotsGameResultVO first = trigger(plan.trigger, plan.scatter, plan.triggerWin);
    first.isFree = 1;
    first.freeTimes = plan.freeTimes;
    steps.push_back(paidSpin(std::move(first)));
    // Without a window of their own the free spins show the trigger's again, but do not list its
    // scatters in specElements.
    const Grid& grid = plan.spin.empty() ? plan.trigger : plan.spin;
    std::int64_t total = 0;
    for (int i = 0; i < plan.freeTimes; ++i) {
        SlotsGameResultVO r = result(stage(grid, {}, at(plan.wins, i)));
        total += r.winPoints;
        r.freeTimes = plan.freeTimes - 1 - i;
        r.isFree = r.freeTimes > 0 ? 1 : 0;
        r.totalWinPoint = total;
        steps.push_back(SpinStep::result(kFreeSpin, std::move(r)));
    }
    return steps;
}

std::vector<SpinStep> respins(const RespinPlan& plan) {
    std::vector<SpinStep> steps;
    SlotsGameResultVO first = result(stage(plan.trigger, {}, plan.triggerWin));
    first.respinTimes = plan.respinTimes;
    first.totalWinPoint = plan.triggerWin;
    steps.push_back(paidSpin(std::move(first)));
    const Grid& grid = plan.spin.empty() ? plan.trigger : plan.spin;
    // Unlike in freeSpins(), the running total starts from the trigger's win: a triggerWin of 20
    // and wins {10, 0, 30} give the totals 20, 30, 30, 60.
    std::int64_t total = plan.triggerWin;
    for (int i = 0; i < plan.respinTimes; ++i) {
        SlotsGameResultVO r = result(stage(grid, {}, at(plan.wins, i)));
        total += r.winPoints;
        r.respinTimes = plan.respinTimes - 1 - i;
        r.totalWinPoint = total;
        steps.push_back(SpinStep::result(kRespin, std::move(r)));
    }
    return steps;
}

std::vector<SpinStep> bonus(const Grid& grid, const std::string& bonusSymbol, std::int64_t win) {
    std::vector<SpinStep> steps;
    SlotsGameResultVO first = trigger(grid, bonusSymbol, 0);
    first.isBouns = 1;
    first.bounsTimes = 1;
    steps.push_back(paidSpin(first));
    SlotsGameResultVO after = result(stage(grid, {}, 0));
    // The win is set on the result alone; its stage stays at 0, since the reels themselves paid
    // nothing.
    after.winPoints = win;
    after.totalWinPoint = win;
    steps.push_back(SpinStep::params(kBonus, bonusParams(after, win)));
    SpinStep commit = SpinStep::result(kBonusCommit, after);
    commit.credit = 0;  // the bonus reply credited it
    steps.push_back(std::move(commit));
    return steps;
}

std::vector<SpinStep> gallery(const Grid& grid, const std::string& bonusSymbol,
                              std::vector<std::int64_t> values, int lives) {
    std::vector<SpinStep> steps;
    SlotsGameResultVO first = trigger(grid, bonusSymbol, 0);
    first.isBouns = 1;
    first.bounsTimes = 1;
    steps.push_back(paidSpin(first));
    // The result sent with the bag shows no win, because a gallery pays only at its commit.
    steps.push_back(
        SpinStep::params(kBonus, galleryParams(result(stage(grid, {}, 0)), std::move(values), lives)));
    // The commit's credit depends on the total the client claims, which is known only once the
    // request arrives, so this step just keeps the order and leaves the answer to the server.
    steps.push_back(SpinStep::byDefault(kBonusCommit));
    return steps;
}

std::vector<SpinStep> jackpot(const Grid& grid, const std::string& jackpotSymbol, int type,
                              std::int64_t reward) {
    std::vector<SpinStep> steps;
    SlotsGameResultVO first = trigger(grid, jackpotSymbol, 0);
    first.isJackPot = 1;
    first.jackPottimes = 1;
    steps.push_back(paidSpin(first));
    SlotsGameResultVO after = result(stage(grid, {}, 0));
    after.winPoints = reward;
    after.totalWinPoint = reward;
    // The reward is stated twice and has to agree: the result shows it to the player, while the
    // outcome's rewardPoint is what the server credits.
    steps.push_back(SpinStep::params(kJackpot, jackpotParams(after, {.type = type, .rewardPoint = reward})));
    return steps;
}

// Carries no result: as the step is stamped by default, the server fills in the offer's result,
// and draws the ids itself if none are given.
SpinStep burst(std::vector<std::int32_t> ids) {
    ParamVO p;
    p.intValues = std::move(ids);
    return SpinStep::params(kBurst, std::move(p));
}

ParamVO resultParams(const SlotsGameResultVO& result) {
    ParamVO p;
    p.data = {net::encode(result)};
    return p;
}

ParamVO bonusParams(const SlotsGameResultVO& result, std::int64_t win) {
    ParamVO p = resultParams(result);
    // The server credits longValues[0], not the result's winPoints, so both have to be given the
    // same win.
    p.longValues = {win};
    return p;
}

ParamVO galleryParams(const SlotsGameResultVO& result, std::vector<std::int64_t> values, int lives) {
    ParamVO p = resultParams(result);
    p.longValues = std::move(values);
    p.intValues = {lives};
    return p;
}

ParamVO jackpotParams(const SlotsGameResultVO& result, const JackpotFishResultVO& outcome) {
    ParamVO p = resultParams(result);
    // Pushed after resultParams() has placed the result, which keeps the result at data[0] and the
    // outcome at data[1].
    p.data.push_back(net::encode(outcome));
    return p;
}

}  // namespace testserver::spins
