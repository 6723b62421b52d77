// Records decoded per second: the record codec against a hand-written protozero decoder of the
// same bytes into the same structs, on a typical spin result (two chained reel stages of five
// reels by three cells, winning lines, collect entries, a reel-stop list and the result scalars).
//
//     build-net/bench/wire/bench_wire --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <protozero/pbf_reader.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/WireCodec.h"

namespace {

// Shaped like the server's spin result, declared here only for measuring.
struct Cell {
    std::string symbols{};
    std::int32_t type = 0;
    std::int32_t wildDouble = 0;
    std::int32_t pengFX = 0;
    std::int32_t eleIndex = 0;
    std::string param{};
    WIRE_RECORD(Cell, symbols, type, wildDouble, pengFX, eleIndex, param);
};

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

struct CollectEntry {
    std::string symbols{};
    std::int32_t num = 0;
    WIRE_RECORD(CollectEntry, symbols, num);
};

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
    std::int64_t points = 0;
    std::int64_t vip = 0;
    std::int64_t vipPoint = 0;
    std::int64_t level = 0;
    std::int64_t levelPoint = 0;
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
    net::Bytes data{};
    std::int64_t jabe = 0;
    std::int64_t betNum = 0;
    std::int32_t respinTimes = 0;
    WIRE_RECORD(SpinResult, userId, points, vip, vipPoint, level, levelPoint, slotsGame, winPoints, isBouns,
                isFree, isJackPot, bounsTimes, freeTimes, jackPottimes, totalWinPoint, isBurts, burtsNeedJabe,
                collectElements, data, jabe, betNum, respinTimes);
};

Stage makeStage(int seed, bool lines) {
    Stage s;
    ReelWindow w;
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
    s.slotsLineTable = std::move(w);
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
        s.winPoints = 70000;
    }
    s.specElements.push_back(Cell{.symbols = "110", .type = 3, .eleIndex = 42});
    s.collectElements.push_back(CollectEntry{.symbols = "110", .num = 1});
    s.reelStops = {12, 40, 7, 33, 21};
    return s;
}

SpinResult makeSpinResult() {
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
    Stage second = makeStage(5, false);
    second.winPoints = 20000;
    first.slotsGameVO = std::move(second);
    r.slotsGame = std::move(first);
    r.collectElements.push_back(CollectEntry{.symbols = "multiplier", .num = 2});
    return r;
}

// ---- the same decoding written by hand on protozero ----

void rawCell(Cell& c, protozero::data_view v) {
    protozero::pbf_reader r{v};
    while (r.next()) {
        switch (r.tag()) {
            case 1:
                c.symbols = r.get_string();
                break;
            case 2:
                c.type = r.get_int32();
                break;
            case 3:
                c.wildDouble = r.get_int32();
                break;
            case 4:
                c.pengFX = r.get_int32();
                break;
            case 5:
                c.eleIndex = r.get_int32();
                break;
            case 6:
                c.param = r.get_string();
                break;
            default:
                r.skip();
        }
    }
}

void rawLine(WinLine& l, protozero::data_view v) {
    protozero::pbf_reader r{v};
    while (r.next()) {
        switch (r.tag()) {
            case 1:
                l.symbols = r.get_string();
                break;
            case 2:
                l.elementNum = r.get_int32();
                break;
            case 3:
                l.winRate = r.get_int32();
                break;
            case 4:
                l.element1Index = r.get_int32();
                break;
            case 5:
                l.element2Index = r.get_int32();
                break;
            case 6:
                l.element3Index = r.get_int32();
                break;
            case 7:
                l.element4Index = r.get_int32();
                break;
            case 8:
                l.element5Index = r.get_int32();
                break;
            case 9:
                l.winMoney = r.get_string();
                break;
            default:
                r.skip();
        }
    }
}

void rawCollect(CollectEntry& c, protozero::data_view v) {
    protozero::pbf_reader r{v};
    while (r.next()) {
        switch (r.tag()) {
            case 1:
                c.symbols = r.get_string();
                break;
            case 2:
                c.num = r.get_int32();
                break;
            default:
                r.skip();
        }
    }
}

void rawWindow(ReelWindow& w, protozero::data_view v) {
    protozero::pbf_reader r{v};
    std::vector<Cell>* reels[] = {&w.element1s, &w.element2s, &w.element3s, &w.element4s, &w.element5s};
    while (r.next()) {
        if (r.tag() >= 1 && r.tag() <= 5) {
            rawCell(reels[r.tag() - 1]->emplace_back(), r.get_view());
        } else {
            r.skip();
        }
    }
}

void rawStage(Stage& s, protozero::data_view v) {
    protozero::pbf_reader r{v};
    while (r.next()) {
        switch (r.tag()) {
            case 1:
                if (!s.slotsLineTable) s.slotsLineTable.emplace();
                rawWindow(*s.slotsLineTable, r.get_view());
                break;
            case 2:
                rawLine(s.slotsRewardLines.emplace_back(), r.get_view());
                break;
            case 3:
                rawCell(s.specElements.emplace_back(), r.get_view());
                break;
            case 4:
                if (!s.slotsGameVO) s.slotsGameVO.emplace();
                rawStage(*s.slotsGameVO, r.get_view());
                break;
            case 5:
                s.otherFreeGameTimes = r.get_int32();
                break;
            case 6:
                s.winPoints = r.get_int64();
                break;
            case 7:
                rawCollect(s.collectElements.emplace_back(), r.get_view());
                break;
            case 8:
                if (r.wire_type() == protozero::pbf_wire_type::length_delimited) {
                    for (auto x : r.get_packed_int32())
                        s.reelStops.push_back(x);
                } else {
                    s.reelStops.push_back(r.get_int32());
                }
                break;
            default:
                r.skip();
        }
    }
}

void rawResult(SpinResult& s, protozero::data_view v) {
    protozero::pbf_reader r{v};
    while (r.next()) {
        switch (r.tag()) {
            case 1:
                s.userId = r.get_string();
                break;
            case 2:
                s.points = r.get_int64();
                break;
            case 3:
                s.vip = r.get_int64();
                break;
            case 4:
                s.vipPoint = r.get_int64();
                break;
            case 5:
                s.level = r.get_int64();
                break;
            case 6:
                s.levelPoint = r.get_int64();
                break;
            case 7:
                if (!s.slotsGame) s.slotsGame.emplace();
                rawStage(*s.slotsGame, r.get_view());
                break;
            case 8:
                s.winPoints = r.get_int64();
                break;
            case 9:
                s.isBouns = r.get_int32();
                break;
            case 10:
                s.isFree = r.get_int32();
                break;
            case 11:
                s.isJackPot = r.get_int32();
                break;
            case 12:
                s.bounsTimes = r.get_int32();
                break;
            case 13:
                s.freeTimes = r.get_int32();
                break;
            case 14:
                s.jackPottimes = r.get_int32();
                break;
            case 15:
                s.totalWinPoint = r.get_int64();
                break;
            case 16:
                s.isBurts = r.get_int32();
                break;
            case 17:
                s.burtsNeedJabe = r.get_int32();
                break;
            case 18:
                rawCollect(s.collectElements.emplace_back(), r.get_view());
                break;
            case 19:
                s.data = r.get_string();
                break;
            case 20:
                s.jabe = r.get_int64();
                break;
            case 21:
                s.betNum = r.get_int64();
                break;
            case 22:
                s.respinTimes = r.get_int32();
                break;
            default:
                r.skip();
        }
    }
}

// Visits every field, nested ones included, without building anything.
enum class Kind { Leaf, Result, Stage, Window };

Kind childKind(Kind k, std::uint32_t tag) {
    switch (k) {
        case Kind::Result:
            return tag == 7 ? Kind::Stage : tag == 18 ? Kind::Leaf : Kind::Leaf;
        case Kind::Stage:
            return tag == 1 ? Kind::Window : tag == 4 ? Kind::Stage : Kind::Leaf;
        default:
            return Kind::Leaf;
    }
}

bool isRecord(Kind k, std::uint32_t tag) {
    switch (k) {
        case Kind::Result:
            return tag == 7 || tag == 18;
        case Kind::Stage:
            return tag == 1 || tag == 2 || tag == 3 || tag == 4 || tag == 7;
        case Kind::Window:
            return true;
        default:
            return false;
    }
}

std::uint64_t walk(protozero::data_view v, Kind k) {
    std::uint64_t sum = 0;
    protozero::pbf_reader r{v};
    while (r.next()) {
        if (r.wire_type() == protozero::pbf_wire_type::varint) {
            sum += r.get_uint64();
        } else if (r.wire_type() == protozero::pbf_wire_type::length_delimited) {
            const auto sub = r.get_view();
            sum += isRecord(k, r.tag()) ? walk(sub, childKind(k, r.tag())) : sub.size();
        } else {
            r.skip();
        }
    }
    return sum;
}

const std::string& spinBytes() {
    static const std::string bytes = net::encode(makeSpinResult());
    return bytes;
}

void BM_Codec_Decode(benchmark::State& state) {
    const std::string& bytes = spinBytes();
    const auto check = net::decode<SpinResult>(bytes);
    if (!check.ok() || !(*check == makeSpinResult())) state.SkipWithError("codec round trip failed");
    for (auto _ : state) {
        auto r = net::decode<SpinResult>(bytes);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_RawProtozero_Decode(benchmark::State& state) {
    const std::string& bytes = spinBytes();
    SpinResult check;
    rawResult(check, {bytes.data(), bytes.size()});
    if (!(check == makeSpinResult())) state.SkipWithError("hand-written decoder disagrees with the codec");
    for (auto _ : state) {
        SpinResult r;
        rawResult(r, {bytes.data(), bytes.size()});
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_RawProtozero_WalkOnly(benchmark::State& state) {
    const std::string& bytes = spinBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(walk({bytes.data(), bytes.size()}, Kind::Result));
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_Codec_Encode(benchmark::State& state) {
    const SpinResult r = makeSpinResult();
    for (auto _ : state)
        benchmark::DoNotOptimize(net::encode(r));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Codec_Decode);
BENCHMARK(BM_RawProtozero_Decode);
BENCHMARK(BM_RawProtozero_WalkOnly);
BENCHMARK(BM_Codec_Encode);

}  // namespace

BENCHMARK_MAIN();
