// The spin cycle of the test machine (tests/slots/machine) played headless against its game server on
// loopback, the way the spin-cycle tests drive it: the engine clock moves in whole frames of 1/60 s,
// a request under way is waited for with frames that do not move the clock (so the engine time is
// the machine's own presentation time, and the wall time includes the loopback round trips), and
// the player takes the big-win panel, the totals and a pick game as soon as they are offered.
//
//     build/bench/slots/bench_slots --benchmark_filter='BM_Cycle|BM_Frame' --benchmark_repetitions=5
//         --benchmark_report_aggregates_only=true
//
// BM_CycleSpins: 200 paid spins of the server's own play (lines now and then, big wins with their
// counts, free spins now and then; showRewardTime 2 s, showElementTime 2 s), each from the press to
// the settled machine, free spins it won included. Its baseline, in the same run: as many empty
// frames of the same machine idle as the spins took in all.
//   frames_per_spin  engine frames a settled spin takes on average (its engine time * 60)
//   spins_per_s      spins per second of wall time
//   engine_over_wall engine seconds per wall second: how many times faster than real time it runs
//   over_idle        wall time of the spins over the wall time of as many idle frames: what the cycle
//                    (reels, results, presentations, network) costs beyond the frames themselves
//   free_spins       free spins the 200 paid spins won (the play is the same in every run)
// The time column is the wall time of one spin.
//
// BM_FrameReelsRunning, BM_FrameLinesShown: one engine frame with the five reels running (a spin the
// server leaves unanswered, its watchdog taken off, the reels at full speed) and one with every line
// of a win highlighted (lit again each second, as each highlight plays for one), timed over 30000
// frames. Baseline, in the same run: 30000 frames of the same scene with the machine idle before the
// spin.
//   over_idle        the frame's wall time over an idle frame's
// The time column is the wall time of one frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "MachineHarness.h"
#include "gameserver/SpinScripts.h"
#include "slots/engine/SlotTime.h"

namespace {

namespace spins = testserver::spins;

constexpr int kSpins = 200;
constexpr int kFrames = 30000;
constexpr int kWarmFrames = 60;
constexpr int kMaxSpinFrames = 60 * 600;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// The test machine and its servers, outside a test run; a failure of the set-up is reported by the
// harness's assertions and ends the benchmark.
class Machine : public MachineHarness {
public:
    Machine() {
        SetUp();
        if (HasFatalFailure()) return;
        startOnRest();
        ok_ = !HasFatalFailure() && bar() && bar()->nowBet == kBet;
    }
    ~Machine() override { TearDown(); }

    bool ok() const { return ok_; }

    // One paid spin pressed and played until the machine has settled; the engine frames it took, or
    // -1 with `error` when it stalls.
    int spin(std::string& error) {
        if (!pressSpin()) {
            error = "the spin button takes no press";
            return -1;
        }
        int n = 0;
        while (true) {
            if (watchdogs() > 0) {
                if (!replyLands()) {
                    error = "a request got no reply";
                    return -1;
                }
                continue;
            }
            if (!view()->isScoll() && !view()->isFree && !view()->isRespin) break;
            takeOffers();
            frame();
            if (++n > kMaxSpinFrames) {
                error = "a spin did not settle in ten minutes of engine time";
                return -1;
            }
        }
        sounds.clear();
        return n;
    }

    // Wall seconds of `n` frames.
    static double timeFrames(int n) {
        const auto start = Clock::now();
        frames(n);
        return secondsSince(start);
    }

    // All five reels on the move.
    bool allReelsMoving() const {
        const std::vector<SlotBaseList*>& reels = view()->itemList;
        return reels.size() == SlotTestbed::kReels &&
               std::all_of(reels.begin(), reels.end(), [](SlotBaseList* r) { return r->isMove; });
    }

    // Takes the watchdog off the request under way, so that an unanswered request keeps the reels
    // running for as long as the benchmark needs them.
    void dropWatchdog() {
        if (SlotTime* timers = SlotTime::instance())
            timers->removeCallBack({static_cast<SlotBaseScene*>(scene), &SlotBaseScene::connectedToServer});
    }
    bool requestUnderWay() const { return watchdogs() > 0; }

    using MachineHarness::frame;
    using MachineHarness::frames;
    using MachineHarness::pressSpin;
    using MachineHarness::server;
    using MachineHarness::view;

private:
    void TestBody() override {}

    // Frames without time until no request is under way; false after a second of real time.
    bool replyLands() {
        const auto deadline = Clock::now() + std::chrono::seconds(1);
        while (watchdogs() > 0) {
            if (Clock::now() > deadline) return false;
            engine::Engine::step(0);
            std::this_thread::yield();
        }
        return true;
    }

    bool ok_ = false;
};

void BM_CycleSpins(benchmark::State& state) {
    Machine m;
    if (!m.ok()) return state.SkipWithError("the test machine did not start");
    std::string error;
    long totalFrames = 0;
    double wall = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const int n = m.spin(error);
        const double seconds = secondsSince(start);
        if (n < 0) {
            state.SkipWithError(error.c_str());
            break;
        }
        totalFrames += n;
        wall += seconds;
        state.SetIterationTime(seconds);
    }
    if (!error.empty()) return;
    // The baseline: the machine at rest on a spin without lines, idle for as many frames.
    m.server->script(spins::paidSpin(Machine::restGrid()));
    if (m.spin(error) < 0) return state.SkipWithError(error.c_str());
    Machine::frames(kWarmFrames);
    const double idle = Machine::timeFrames(static_cast<int>(totalFrames));

    if (!m.server->errors().empty()) return state.SkipWithError(m.server->errors().front().c_str());

    const double spun = static_cast<double>(state.iterations());
    state.counters["frames_per_spin"] = static_cast<double>(totalFrames) / spun;
    state.counters["spins_per_s"] = spun / wall;
    state.counters["engine_over_wall"] = static_cast<double>(totalFrames) / 60 / wall;
    state.counters["over_idle"] = wall / idle;
    state.counters["free_spins"] = m.server->count(spins::kFreeSpin);
}
BENCHMARK(BM_CycleSpins)->Iterations(kSpins)->UseManualTime()->Unit(benchmark::kMillisecond);

// Times the benchmark's frames against as many idle frames timed before; `hold` runs before each frame.
template <class Hold>
void frameAgainstIdle(benchmark::State& state, double idle, Hold&& hold) {
    int n = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        hold(n++);
        Machine::frame();
    }
    const double wall = secondsSince(start);
    state.counters["over_idle"] = (wall / static_cast<double>(n)) / (idle / kFrames);
}

void BM_FrameReelsRunning(benchmark::State& state) {
    Machine m;
    if (!m.ok()) return state.SkipWithError("the test machine did not start");
    Machine::frames(kWarmFrames);
    const double idle = Machine::timeFrames(kFrames);

    // The server takes the spin and never answers: the reels run on their random strips.
    m.server->script(testserver::SpinStep::silence(spins::kPaidSpin));
    const int before = m.server->count(spins::kPaidSpin);
    if (!m.pressSpin()) return state.SkipWithError("the spin button takes no press");
    if (!testserver::pumpUntil([&] { return m.server->count(spins::kPaidSpin) > before; }))
        return state.SkipWithError("the spin request did not reach the server");
    if (!m.requestUnderWay()) return state.SkipWithError("the spin request is not under way");
    m.dropWatchdog();
    if (m.requestUnderWay()) return state.SkipWithError("the spin request's watchdog stays armed");
    Machine::frames(kWarmFrames);
    if (!m.allReelsMoving()) return state.SkipWithError("the reels are not running");
    frameAgainstIdle(state, idle, [](int) {});
    if (!m.allReelsMoving()) state.SkipWithError("the reels stopped while timed");
}
BENCHMARK(BM_FrameReelsRunning)->Iterations(kFrames);

void BM_FrameLinesShown(benchmark::State& state) {
    Machine m;
    if (!m.ok()) return state.SkipWithError("the test machine did not start");
    Machine::frames(kWarmFrames);
    const double idle = Machine::timeFrames(kFrames);

    // K on every cell: every pay line of the machine wins, twice the bet in all (no big win).
    const auto& payLines = m.server->machine().payLines;
    if (payLines.empty()) return state.SkipWithError("the machine has no pay lines");
    std::vector<SlotsRewardLineVO> lines;
    for (const auto& rows : payLines)
        lines.push_back(spins::line({rows.begin(), rows.end()}, "K",
                                    2 * Machine::kBet / static_cast<int>(payLines.size())));
    m.server->script(spins::paidSpin(spins::fill(SlotTestbed::kReels, SlotTestbed::kRows, "K"), lines));
    std::string error;
    if (m.spin(error) < 0) return state.SkipWithError(error.c_str());
    // The idle machine would go through the lines one at a time; here they all stay lit.
    SlotBaseView* view = m.view();
    if (SlotTime* timers = SlotTime::instance()) timers->removeCallBack({view, &SlotBaseView::autoShowLine});
    auto hold = [view](int n) {
        if (n % 60 == 0) view->showLines();
    };
    for (int n = 0; n < kWarmFrames; ++n) {
        hold(n);
        Machine::frame();
    }
    frameAgainstIdle(state, idle, hold);
    state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_FrameLinesShown)->Iterations(kFrames);

}  // namespace
