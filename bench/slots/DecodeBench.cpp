/*
 * Times the decoding of one spin result into its full record, and beside it a baseline that walks
 * the same bytes without filling a typed field. Both loops read a single encoded copy, built on
 * first use and before timing starts, so preparing the sample costs the measurement nothing. The
 * gap between the two throughputs is the price of turning raw bytes into typed, nested values.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "slots/engine/SlotsGameResultVO.h"
#include "wire/WireCodec.h"

namespace {

// The baseline: its one member does not match the result's first field (a string), so the decoder
// only walks the bytes and keeps every field raw.
struct OpaqueResult {
    std::int32_t nothing = 0;
    WIRE_RECORD(OpaqueResult, nothing);
};

// Each value follows from the running number n, so one seed gives the same window on each call.
// With seed 0, reel 2 and row 1, n is 7: symbol J, type 2, wildDouble 0, eleIndex 10 + 49 % 40 =
// 19 and an empty param.
SlotsLineTableVO window(int seed) {
    const char* symbols[] = {"A", "B", "C", "D", "W", "S", "X", "J", "K", "Q"};
    SlotsLineTableVO t;
    std::vector<SlotsElementVO>* reels[] = {&t.element1s, &t.element2s, &t.element3s, &t.element4s,
                                            &t.element5s};
    for (int reel = 0; reel < 5; ++reel) {
        for (int row = 0; row < 3; ++row) {
            const int n = seed + reel * 3 + row;
            reels[reel]->push_back({.symbols = symbols[n % 10],
                                    .type = n % 6 + 1,
                                    .wildDouble = n % 4 == 0 ? 2 : 0,
                                    .eleIndex = 10 + n * 7 % 40,
                                    .param = n % 5 == 0 ? "p" : ""});
        }
    }
    return t;
}

// For n = 4 this gives K, elementNum 4, winRate 9, the indices 1, 2, 0, 1, -1 and winMoney 2500 as
// text.
SlotsRewardLineVO line(int n) {
    return {.symbols = n % 2 ? "A" : "K",
            .elementNum = 3 + n % 3,
            .winRate = 5 + n,
            .element1Index = n % 3,
            .element2Index = (n + 1) % 3,
            .element3Index = (n + 2) % 3,
            .element4Index = n % 3 == 0 ? -1 : 1,
            .element5Index = n % 2 == 0 ? -1 : 2,
            .winMoney = std::to_string(1500 + n * 250)};
}

// A free spin that cascades once: 5 x 3 windows, ten win lines on the first stage, collect entries.
SlotsGameResultVO realisticResult() {
    // The inner stage is filled before the outer one because it is moved into it below.
    SlotsGameVO second;
    second.slotsLineTable = window(3);
    second.slotsRewardLines = {line(1), line(4)};
    second.winPoints = 3000;
    second.collectElements = {{.symbols = "S", .num = 1}};

    SlotsGameVO first;
    first.slotsLineTable = window(0);
    for (int n = 0; n < 10; ++n)
        first.slotsRewardLines.push_back(line(n));
    first.specElements = {{.symbols = "S"}, {.symbols = "S"}};
    first.slotsGameVO = std::move(second);
    first.winPoints = 21250;
    first.collectElements = {{.symbols = "X", .num = 2}, {.symbols = "J", .num = 1}};

    SlotsGameResultVO r;
    r.userId = "100234";
    r.points = 12'345'678'900;
    r.level = 57;
    r.levelPoint = 880'000;
    r.slotsGame = std::move(first);
    // The total of both stages: 21250 + 3000.
    r.winPoints = 24250;
    r.isFree = 1;
    r.freeTimes = 7;
    r.totalWinPoint = 98'000;
    r.collectElements = {
        {.symbols = "money_avge", .num = 1200}, {.symbols = "S", .num = 3}, {.symbols = "K", .num = 9}};
    r.jabe = 40;
    r.betNum = 5000;
    return r;
}

// The local static is encoded once, and the reference stays valid for both benchmarks.
const std::string& resultBytes() {
    static const std::string bytes = net::encode(realisticResult());
    return bytes;
}

void BM_DecodeSpinResult(benchmark::State& state) {
    const std::string& bytes = resultBytes();
    for (auto _ : state) {
        auto r = net::decode<SlotsGameResultVO>(bytes);
        if (!r.ok()) state.SkipWithError(r.error().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeSpinResult);

void BM_DecodeSpinResultBaseline(benchmark::State& state) {
    const std::string& bytes = resultBytes();
    for (auto _ : state) {
        auto r = net::decode<OpaqueResult>(bytes);
        // Equal sizes show that the whole input ended up in unknownFields and none of it in a
        // typed member.
        if (!r.ok() || r->unknownFields.size() != bytes.size()) state.SkipWithError("not kept whole");
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeSpinResultBaseline);

}  // namespace
