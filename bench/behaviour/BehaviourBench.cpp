// Frame cost of 10,000 behaviours whose per-frame update goes through the
// script behaviour base: to the object's own hook, or to a script function.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "core/PathUtil.h"
#include "core/ScriptBehaviour.h"
#include "engine/Application.h"
#include "engine/Engine.h"

namespace fs = std::filesystem;

namespace {

int counter = 0;

// The script name is in place before AddComponent returns; an empty name leaves updates to
// CSUpdate.
struct Counted : ScriptBehaviour {
    explicit Counted(std::string patch) { luaPatch = std::move(patch); }
    void CSUpdate() override { ++counter; }
};

// Both benchmarks call this, and the static flag lets just the first call through. The process id
// in the folder name keeps runs side by side apart.
void setUpScripts() {
    static bool done = false;
    if (done) return;
    done = true;
    fs::path root = fs::temp_directory_path() / ("bench-behaviour-" + std::to_string(::getpid()));
    engine::Application::setPaths(root.string());
    fs::path lua = fs::path(PathUtil::GetHotUpdatePath()) / "LuaScript";
    fs::create_directories(lua);
    // The unnamed stream closes at the end of this statement, so the script is complete on disk
    // before a behaviour can ask for it.
    std::ofstream(lua / "benchcount.lua") << "n = 0\nfunction Update() n = n + 1 end\n";
}

void frameOf(benchmark::State& state, const std::string& script) {
    setUpScripts();
    engine::Engine::reset();
    for (int i = 0; i < 10000; ++i) engine::GameObject::New("b")->AddComponent<Counted>(script);
    // Kept outside the timed loop, so the one-off start of 10,000 behaviours does not count as
    // frame cost.
    engine::Engine::step();  // starts
    for (auto _ : state) engine::Engine::step();
    state.counters["behaviours"] = 10000;
    engine::Engine::reset();
}

void BM_Frame10kHooks(benchmark::State& state) { frameOf(state, ""); }
void BM_Frame10kScripted(benchmark::State& state) { frameOf(state, "benchcount"); }

BENCHMARK(BM_Frame10kHooks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame10kScripted)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
