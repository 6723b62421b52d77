// Opening a 50 MB bundle file and loading all its assets, against reading the same asset bytes
// from 50 plain files in the same run. Both start from the page cache (the files are written once
// at start) and end with every asset's bytes in a string of its own. The figure asked for is the
// ratio of the medians of BM_BundleLoadAll and BM_PlainFileReads.
//
//     build-bundle/bench/bundle/bench_bundle --benchmark_repetitions=5
//     --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/AssetBundle.h"
#include "engine/AssetBundleWriter.h"
#include "engine/Texture2D.h"

namespace {

constexpr int kAssets = 50;
constexpr size_t kAssetSize = 1 << 20;

struct Files {
    std::filesystem::path dir;
    std::filesystem::path bundle;
    std::vector<std::filesystem::path> plain;
};

Files& files() {
    static Files f;
    return f;
}

// One read of the whole file into a string of its size: the plain way to take a file's bytes.
std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void makeFiles() {
    Files& f = files();
    f.dir = std::filesystem::temp_directory_path() / ("bench-bundle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f.dir);
    std::mt19937_64 rng(42);
    engine::AssetBundleWriter w("bench/textures.ab");
    for (int i = 0; i < kAssets; ++i) {
        std::string bytes(kAssetSize, '\0');
        for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
            std::uint64_t v = rng();
            std::memcpy(bytes.data() + at, &v, 8);
        }
        f.plain.push_back(f.dir / ("tex" + std::to_string(i) + ".png"));
        writeFile(f.plain.back(), bytes);
        w.addTexture("tex" + std::to_string(i), 1024, 256, std::move(bytes));
    }
    std::string error;
    std::string bundle = w.finish(&error);
    if (bundle.empty()) {
        std::fprintf(stderr, "bundle not made: %s\n", error.c_str());
        std::exit(1);
    }
    f.bundle = f.dir / "textures.ab";
    writeFile(f.bundle, bundle);
}

// Opens the bundle with `open`, loads every asset and unloads it, once per iteration.
template <class Open>
void openLoadAllUnload(benchmark::State& state, Open open) {
    const std::string path = files().bundle.string();
    for (auto _ : state) {
        engine::AssetBundle* b = open(path);
        if (!b) {
            state.SkipWithError("bundle not opened");
            break;
        }
        auto assets = b->LoadAllAssets();
        benchmark::DoNotOptimize(assets.data());
        b->Unload(true);
    }
    state.SetBytesProcessed(state.iterations() * kAssets * static_cast<int64_t>(kAssetSize));
}

void BM_BundleLoadAll(benchmark::State& state) {
    openLoadAllUnload(state, [](const std::string& path) { return engine::AssetBundle::LoadFromFile(path); });
}
BENCHMARK(BM_BundleLoadAll)->Unit(benchmark::kMillisecond);

// For comparison: the file read whole first, as a fetch hands it over, and opened from its bytes.
void BM_BundleFromBytesLoadAll(benchmark::State& state) {
    openLoadAllUnload(
        state, [](const std::string& path) { return engine::AssetBundle::LoadFromMemory(readWhole(path)); });
}
BENCHMARK(BM_BundleFromBytesLoadAll)->Unit(benchmark::kMillisecond);

void BM_PlainFileReads(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::string> assets;
        assets.reserve(kAssets);
        for (auto& p : files().plain) {
            assets.push_back(readWhole(p));
        }
        benchmark::DoNotOptimize(assets.data());
    }
    state.SetBytesProcessed(state.iterations() * kAssets * static_cast<int64_t>(kAssetSize));
}
BENCHMARK(BM_PlainFileReads)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    makeFiles();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(files().dir);
    return 0;
}
