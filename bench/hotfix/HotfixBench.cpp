// Cost of the hot-fix hook: an empty slot against the same plain virtual call, a filled slot, and a
// filled slot whose replacement calls the original body.
#include <benchmark/benchmark.h>

#include <vector>

#include "Shapes.h"
#include "script/State.h"

namespace {

// The factory is a template argument, so each kind of shape is timed by the same loop and the
// figures can be compared directly.
template <std::unique_ptr<Shape> (*make)()>
void callThroughBase(benchmark::State& state) {
    // Must stay a power of two: the mask below is then 63 and wraps the index, so i = 64 takes
    // shape 0 again.
    constexpr size_t kCount = 64;
    std::vector<std::unique_ptr<Shape>> owned;
    std::vector<Shape*> shapes;
    for (size_t i = 0; i < kCount; ++i) {
        owned.push_back(make());
        shapes.push_back(owned.back().get());
    }
    size_t i = 0;
    for (auto _ : state) {
        Shape* s = shapes[i++ & (kCount - 1)];
        // Makes the pointer opaque to the optimiser, so the call has to go through the virtual
        // table.
        benchmark::DoNotOptimize(s);
        int r = s->area(2);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PlainVirtual(benchmark::State& state) {
    callThroughBase<makePlainShape>(state);
}
void BM_HookedVirtualEmptySlot(benchmark::State& state) {
    callThroughBase<makeHookedShape>(state);
}
void BM_HookedVirtualFilledSlot(benchmark::State& state) {
    // The replacement gives 9 * 2 = 18, the same as the original body with side 3. Setting nil
    // afterwards matters because the next benchmark uses the same class name.
    script::State::shared().run(
        "hotfix('Bench.FilledShape', 'area', function(self, scale) return 9 * scale end)", "=bench");
    callThroughBase<makeFilledShape>(state);
    script::State::shared().run("hotfix('Bench.FilledShape', 'area', nil)", "=bench");
}

void BM_HookedVirtualFilledSlotCallingTheOriginal(benchmark::State& state) {
    // For scale 2 this returns 18 + 1 = 19.
    script::State::shared().run(
        "hotfix('Bench.FilledShape', 'area', function(self, scale) return self:base_area(scale) + 1 end)",
        "=bench");
    callThroughBase<makeFilledShape>(state);
    script::State::shared().run("hotfix('Bench.FilledShape', 'area', nil)", "=bench");
}

BENCHMARK(BM_PlainVirtual);
BENCHMARK(BM_HookedVirtualEmptySlot);
BENCHMARK(BM_HookedVirtualFilledSlot);
BENCHMARK(BM_HookedVirtualFilledSlotCallingTheOriginal);

}  // namespace

BENCHMARK_MAIN();
