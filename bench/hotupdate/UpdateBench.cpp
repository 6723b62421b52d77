// A whole content update against the plain download of the same files, in the same run: the client
// fetches 100 bundles of 1 MB each in download-only mode into a fresh hot-update folder (version
// file already loaded, one bundle after another as a group load does, frames pumped without pause),
// and the curl tool fetches the same 100 URLs from the same loopback server into a fresh folder with
// one invocation. The runs alternate, five of each; the figure is the ratio of their medians.
//
//     build-<you>/bench/hotupdate/bench_hotupdate
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "assets/AssetBundleLoadData.h"
#include "assets/AssetBundleLoader.h"
#include "assets/HotUpdateManager.h"
#include "assets/ReplaceFile.h"
#include "assets/VersionData.h"
#include "core/AppConst.h"
#include "core/PathUtil.h"
#include "engine/Application.h"
#include "engine/AssetBundleWriter.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "engine/WebRequest.h"
#include "testserver/HttpServer.h"

// Handed to posix_spawn, so curl runs with this process's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kBundles = 100;
constexpr size_t kBundleData = 1 << 20;
constexpr int kRepetitions = 5;

// Shared by the set-up, both cases and the clean-up. The server reads from root, so it has to be
// stopped before dir is removed.
struct Host {
    fs::path dir;
    fs::path root;
    std::vector<std::string> names;  // bundle names, in version-file order
    std::unique_ptr<testserver::HttpServer> server;
};

Host& host() {
    static Host h;
    return h;
}

// Valid once makeHost has set root. The bundles and the manifest bundle go here, while the version
// file goes one folder up.
fs::path assetRoot() {
    return host().root / "Android" / AppConst::assetVer / "StreamingAssets" / "Android";
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Ends the process, so callers need no error path: a time measured over a partly failed run is
// never reported.
[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "bench_hotupdate: %s\n", why.c_str());
    std::exit(1);
}

// The host tree: 100 bundles of distinct random bytes, the version file and the manifest bundle.
void makeHost() {
    Host& h = host();
    h.dir = fs::temp_directory_path() / ("bench-hotupdate-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left.
    fs::remove_all(h.dir);
    h.root = h.dir / "host";
    // The fixed seed gives the same bundle contents in every run.
    std::mt19937_64 rng(7);
    VersionData version;
    std::vector<engine::AssetBundleManifest::Entry> manifest;
    for (int i = 0; i < kBundles; ++i) {
        // Ten bundles share a folder: i = 37 gives group3/bundle37.ab.
        const std::string name = "group" + std::to_string(i / 10) + "/bundle" + std::to_string(i) + ".ab";
        std::string data(kBundleData, '\0');
        // Fills eight bytes at a time; 1 << 20 is a multiple of 8, so no zero tail is left.
        for (size_t at = 0; at + 8 <= data.size(); at += 8) {
            const std::uint64_t v = rng();
            std::memcpy(data.data() + at, &v, 8);
        }
        engine::AssetBundleWriter writer(name);
        writer.addBytes("data", std::move(data));
        std::string error;
        const std::string bytes = writer.finish(&error);
        if (bytes.empty()) fail(name + ": " + error);
        writeFile(assetRoot() / name, bytes);
        VersionFileInfo info;
        // The file name alone, bundle37.ab, whereas bundleName below keeps the folder as well.
        // Size and md5 are taken from the finished bundle, since those are the bytes that get
        // served.
        info.assetBundle = fs::path(name).filename().string();
        info.path = PathUtil::STREAMINGASSETS + PathUtil::ANDROID + "/" + name;
        info.fileSize = static_cast<int64_t>(bytes.size());
        info.md5 = versionMd5Text(bytes);
        info.fileVersion = 1;
        info.platform = PathUtil::ANDROID;
        info.bundleName = name;
        version.files.push_back(info);
        manifest.push_back({name, {}});
        h.names.push_back(name);
    }
    writeFile(assetRoot().parent_path() / PathUtil::VERSION, version.ToJson());
    engine::AssetBundleWriter writer(PathUtil::ANDROID);
    writer.addManifest(manifest);
    std::string error;
    const std::string bytes = writer.finish(&error);
    if (bytes.empty()) fail("manifest: " + error);
    writeFile(assetRoot() / PathUtil::ANDROID, bytes);

    // Port 0 leaves the choice of a free port to the system, so the address is known only once the
    // server exists. The setting is therefore written from url(), and AppConst is reloaded after
    // it.
    h.server = std::make_unique<testserver::HttpServer>("127.0.0.1", 0);
    h.server->serveDirectory("/", h.root.string());
    engine::Settings::set("ASSERT_WEB_DOMAIN", h.server->url() + "/");
    AppConst::reloadSettings();
}

// Sends the request, hands it to the given loader and steps the engine until one of the callbacks
// has run. Returns an empty string on success and the error text otherwise. The callbacks refer to
// locals of this call, so they must not run after it returns.
std::string pumpLoad(
    const std::string& url,
    const std::function<void(LoadComplete, LoadError, std::shared_ptr<engine::WebRequest>)>& load) {
    bool done = false;
    std::string failure;
    auto request = engine::WebRequest::Get(url);
    request->SendWebRequest();
    load([&](const std::string&) { done = true; },
         [&](const std::string&, const std::string& e) { failure = e.empty() ? "failed" : e; }, request);
    while (!done && failure.empty())
        engine::Engine::step(0);
    return failure;
}

// The client as it stands after its version step: quiet, the manifest and the version file loaded.
void startClient() {
    engine::Engine::reset();
    engine::Application::setDebugBuild(false);
    engine::Application::setPaths((host().dir / "client").string(), (host().dir / "embedded").string());
    AssetBundleLoader::WRITE_INIT_FILE_TO_HOTUPDATE = false;
    HotUpdateManager* hot = HotUpdateManager::Instance();
    hot->init();
    const std::string www = PathUtil::GetWWWPath();
    std::string failure = pumpLoad(www + "/" + PathUtil::ANDROID, [hot](LoadComplete c, LoadError e, auto r) {
        hot->loadManifestFile(c, e, r);
    });
    // Tried only when the manifest has loaded. Cutting the address at its last slash gives the
    // parent folder, where makeHost put the version file.
    if (failure.empty())
        failure = pumpLoad(www.substr(0, www.rfind('/')) + "/" + PathUtil::VERSION,
                           [hot](LoadComplete c, LoadError e, auto r) { hot->loadVersionFile(c, e, r); });
    if (!failure.empty()) fail("the client could not load the manifest and version file: " + failure);
}

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Case A: every bundle through the client's fetch, into a fresh hot-update folder and preferences.
double clientUpdate(const fs::path& folder) {
    engine::Application::setPaths(folder.string());
    engine::PlayerPrefs::setFilePath((folder / "prefs.json").string());
    engine::PlayerPrefs::reload();
    HotUpdateManager* hot = HotUpdateManager::Instance();
    int failures = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& name : host().names) {
        bool done = false;
        auto data = std::make_shared<AssetBundleLoadData>(name);
        data->IsDownLoaderMode = true;
        // Both callbacks end the wait, so a failed bundle cannot hang the loop. The loader and the
        // flag are locals of this pass, and waiting for done keeps them alive while the coroutine
        // uses them.
        AssetBundleLoader loader(
            name, [&](const std::string&) { done = true; }, nullptr,
            [&](const std::string&, const std::string&) {
                done = true;
                ++failures;
            },
            data);
        hot->StartCoroutine(loader.Load());
        while (!done)
            engine::Engine::step(0);
    }
    const double seconds = secondsSince(start);
    // Checked after the clock is read; a run with a bundle missing would look faster than it is.
    if (failures) fail(std::to_string(failures) + " bundles failed in the client's update");
    return seconds;
}

std::optional<std::string> findCurl() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // Without a further colon, min() turns npos into the length, so the last entry is tried too.
    // For "/usr/bin:/bin" the pieces are characters 0 to 7 and 9 to 12; then at becomes 14, past
    // the length of 13, and the loop ends.
    for (size_t at = 0; at <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', at), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(at, end - at)) / "curl";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        at = end + 1;
    }
    return std::nullopt;
}

// Case B: one curl invocation for all 100 URLs, each written to its path below a fresh folder.
double curlDownload(const std::string& curl, const fs::path& folder) {
    const std::string www = PathUtil::GetWWWPath();
    // With -f an HTTP error counts as a failed transfer instead of its error page being saved;
    // --create-dirs makes the group folders.
    std::vector<std::string> args{curl, "-s", "-f", "--create-dirs"};
    for (const std::string& name : host().names) {
        args.push_back(www + "/" + name);
        args.push_back("-o");
        args.push_back((folder / name).string());
    }
    // Points into the strings of args, so args must be complete by now and stay unchanged until
    // the spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so the message is made from e and not from
    // errno.
    if (const int e = posix_spawn(&pid, curl.c_str(), nullptr, nullptr, argv.data(), environ))
        fail("curl not started: " + std::string(std::strerror(e)));
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double seconds = secondsSince(start);
    // A curl ended by a signal has no exit code, hence the WIFEXITED test first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("curl failed, status " + std::to_string(status));
    return seconds;
}

// The client's own steps on the fetched bytes, apart from the transfer: the md5 of each file and its
// write through a temporary name. They tell where a gap to the baseline comes from.
std::pair<double, double> hashAndWrite(const fs::path& folder) {
    // All files are read into memory before the clock starts, so disk reads count in neither
    // figure.
    std::vector<std::string> files;
    for (const std::string& name : host().names) {
        std::ifstream in(assetRoot() / name, std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    auto start = std::chrono::steady_clock::now();
    // The summed text lengths give the hashing a result that is used, so the optimiser cannot drop
    // it.
    size_t sink = 0;
    for (const std::string& bytes : files)
        sink += versionMd5Text(bytes).size();
    benchmark::DoNotOptimize(sink);
    const double hash = secondsSince(start);
    fs::create_directories(folder);
    start = std::chrono::steady_clock::now();
    // Files are named by their index, which needs no subfolders. A returned value means failure,
    // and the clean-up waits until the time is taken.
    for (size_t i = 0; i < files.size(); ++i)
        if (auto failure = replaceFile((folder / std::to_string(i)).string(), files[i], 1024))
            fail("write: " + failure->message);
    const double write = secondsSince(start);
    fs::remove_all(folder);
    return {hash, write};
}

// Takes a copy, so the caller's order survives the sort. The list must not be empty. Five values
// give the one at index 2; four would give the mean of indexes 1 and 2.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_HotUpdateAgainstCurl(benchmark::State& state) {
    const std::optional<std::string> curl = findCurl();
    if (!curl) std::printf("curl is not installed: the baseline (case B) is skipped\n");
    std::vector<double> client, baseline, hash, write;
    for (auto _ : state) {
        for (int rep = 0; rep < kRepetitions; ++rep) {
            const auto [h, w] = hashAndWrite(host().dir / "steps");
            hash.push_back(h);
            write.push_back(w);
            const fs::path a = host().dir / ("client-" + std::to_string(rep));
            client.push_back(clientUpdate(a));
            // Removed once the time is taken, so neither the deletion nor a pile of old copies
            // weighs on the figures.
            fs::remove_all(a);
            if (curl) {
                const fs::path b = host().dir / ("curl-" + std::to_string(rep));
                baseline.push_back(curlDownload(*curl, b));
                fs::remove_all(b);
            }
        }
        // Reports the median of the client runs and not their sum, so the time column stands for
        // one whole update.
        state.SetIterationTime(median(client));
    }
    const double a = median(client);
    state.counters["client_median_ms"] = a * 1e3;
    // Bundle data only, in units of 1 << 20 bytes: 100 of them in 0.5 s give 200.
    state.counters["MB_per_s"] = kBundles * static_cast<double>(kBundleData) / (1 << 20) / a;
    state.counters["hash_median_ms"] = median(hash) * 1e3;
    state.counters["write_median_ms"] = median(write) * 1e3;
    std::printf("client update: median %.1f ms of %d runs (of which md5 %.1f ms, writes %.1f ms)\n", a * 1e3,
                kRepetitions, median(hash) * 1e3, median(write) * 1e3);
    // Without curl the baseline list is empty, and median() must not be called on it.
    if (curl) {
        const double b = median(baseline);
        state.counters["curl_median_ms"] = b * 1e3;
        state.counters["ratio_client_over_curl"] = a / b;
        std::printf("curl download: median %.1f ms of %d runs\nratio client/curl: %.2f\n", b * 1e3,
                    kRepetitions, a / b);
    }
}
// One iteration, because the repetitions are made inside the body; without UseManualTime the time
// set there would not be the one reported.
BENCHMARK(BM_HotUpdateAgainstCurl)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The order matters: arguments are checked before 100 MB are written, and the server must be up
// before startClient fetches from it. At the end the engine is reset first, then the server is
// stopped, and the folder it served goes last.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    makeHost();
    startClient();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    engine::Engine::reset();
    host().server.reset();
    fs::remove_all(host().dir);
    return 0;
}
