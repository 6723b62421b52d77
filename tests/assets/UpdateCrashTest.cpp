// Killed updates: the client's download-only fetch of a whole host is killed with SIGKILL at random
// points and started again. Whatever the kill interrupted, the next start must end with every listed
// file whole, the preferences readable and in step with the files, and no temporary file behind.
//
// The client is this test binary itself, started with a filter that runs UpdateCrashChild only.
// UPDATE_CRASH_SEED repeats a run's choices; UPDATE_CRASH_TRIALS fixes the number of trials.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "BundleHostFixture.h"
#include "assets/AssetBundleLoader.h"

extern char** environ;

namespace {

using namespace bundlehost;

constexpr int kBundles = 100;
constexpr size_t kInFlight = 4;
constexpr const char* kDirVar = "SLOT_UPDATE_CRASH_DIR";
constexpr const char* kUrlVar = "SLOT_UPDATE_CRASH_URL";
constexpr std::string_view kFetchedLine = "fetched ";
constexpr std::string_view kSavedLine = "saved";

std::string bundleName(int i) {
    return "group" + std::to_string(i / 10) + "/bundle" + std::to_string(i) + ".ab";
}

// What bundle `i` holds at host generation `gen`: 8 to 64 KB, distinct for each bundle and generation.
std::string bundleData(int i, int gen) {
    std::mt19937_64 rng(static_cast<uint64_t>(i) * 7919 + static_cast<uint64_t>(gen) * 104729 + 1);
    std::string data(8 * 1024 + rng() % (56 * 1024), '\0');
    for (char& c : data)
        c = static_cast<char>(rng());
    return data;
}

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One start of the client: the manifest and the version file, then every listed bundle in
// download-only mode, a few at a time, a line printed as each one ends, then the preferences saved.
TEST(UpdateCrashChild, FetchEveryListedBundle) {
    const char* dir = std::getenv(kDirVar);
    const char* url = std::getenv(kUrlVar);
    if (!dir || !url) GTEST_SKIP() << "the client run of UpdateCrashTest, started by it";
    engine::Engine::reset();
    engine::Application::setDebugBuild(false);
    const fs::path client(dir);
    engine::Application::setPaths((client / "persistent").string(), (client / "embedded").string());
    engine::PlayerPrefs::setFilePath((client / "persistent" / "prefs.json").string());
    engine::PlayerPrefs::reload();
    engine::Settings::set("ASSERT_WEB_DOMAIN", std::string(url) + "/");
    AppConst::reloadSettings();
    AssetBundleLoader::WRITE_INIT_FILE_TO_HOTUPDATE = false;

    HotUpdateManager* hot = HotUpdateManager::Instance();
    hot->init();
    ASSERT_EQ(tryLoadManifest(), "");
    ASSERT_EQ(tryLoadVersionFile(), "");

    struct Fetch {
        std::string name;
        std::unique_ptr<AssetBundleLoader> loader;
        bool done = false;
        std::string error;
    };
    const std::vector<VersionFileInfo> files = hot->versionFile()->versionData.files;
    std::deque<std::unique_ptr<Fetch>> running;
    size_t next = 0;
    int failures = 0;
    while (next < files.size() || !running.empty()) {
        for (; next < files.size() && running.size() < kInFlight; ++next) {
            auto fetch = std::make_unique<Fetch>();
            Fetch* f = fetch.get();
            f->name = files[next].bundleName;
            auto data = std::make_shared<AssetBundleLoadData>(f->name);
            data->IsDownLoaderMode = true;
            f->loader = std::make_unique<AssetBundleLoader>(
                f->name, [f](const std::string&) { f->done = true; }, nullptr,
                [f](const std::string&, const std::string& e) {
                    f->done = true;
                    f->error = e.empty() ? "failed" : e;
                },
                data);
            hot->StartCoroutine(f->loader->Load());
            running.push_back(std::move(fetch));
        }
        ASSERT_TRUE(pumpUntil([&] {
            for (auto& f : running)
                if (f->done) return true;
            return false;
        }));
        for (auto it = running.begin(); it != running.end();) {
            Fetch& f = **it;
            if (!f.done) {
                ++it;
                continue;
            }
            if (f.error.empty()) {
                std::printf("%s%s\n", kFetchedLine.data(), f.name.c_str());
            } else {
                std::printf("failed %s: %s\n", f.name.c_str(), f.error.c_str());
                ++failures;
            }
            std::fflush(stdout);
            it = running.erase(it);
        }
    }
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    std::printf("%s\n", kSavedLine.data());
    std::fflush(stdout);
    EXPECT_EQ(failures, 0);
    engine::Engine::reset();
}

// A CPU-only delay of `count` steps: moves the kill point without waiting for time.
void spin(uint64_t count) {
    volatile uint64_t sink = 0;
    for (uint64_t i = 0; i < count; ++i)
        sink = sink + i;
}

class UpdateCrashTest : public BundleHostTest {
protected:
    void SetUp() override {
        BundleHostTest::SetUp();
        for (int i = 0; i < kBundles; ++i)
            addBundle({bundleName(i), {}, [i](auto& w) { w.addBytes("data", bundleData(i, 0)); }});
        generation.assign(kBundles, 0);
        publish();
        client = dir / "client";
        persistent = client / "persistent";
        prefsFile = persistent / "prefs.json";
        exe = fs::read_symlink("/proc/self/exe").string();
        // The parent reads what the child left with the same paths.
        engine::Application::setPaths(persistent.string(), (client / "embedded").string());
    }

    // Generation `gen` of bundle `i` on the host and in the version file (publish() writes it out).
    void setGeneration(int i, int gen) {
        engine::AssetBundleWriter writer(bundleName(i));
        writer.addBytes("data", bundleData(i, gen));
        const std::string bytes = writer.finish();
        ASSERT_FALSE(bytes.empty());
        writeFile(assetRoot() / bundleName(i), bytes);
        hostBytes[bundleName(i)] = bytes;
        version.files[i].fileSize = static_cast<int64_t>(bytes.size());
        version.files[i].md5 = versionMd5Text(bytes);
        generation[i] = gen;
    }

    fs::path localCopy(int i) const { return fs::path(PathUtil::GetHotUpdatePath()) / version.files[i].path; }
    bool inPlace(int i) const {
        auto bytes = readFile(localCopy(i));
        return bytes && versionMd5Text(*bytes) == version.files[i].md5;
    }
    bool anyBelow(std::string_view suffix) const {
        std::error_code ec;
        if (!fs::exists(persistent, ec)) return false;
        for (auto& e : fs::recursive_directory_iterator(persistent, ec))
            if (e.path().string().ends_with(suffix)) return true;
        return false;
    }

    struct Run {
        int fetched = 0;
        bool saved = false;
        bool exitedOnItsOwn = false;
        int status = 0;
        std::string output;
    };

    // One start of the client. With `killAfterLines`, it is killed once that many lines were read
    // (kBundles + 1: the line of the save too) and `work` steps of spinning more.
    Run runClient(std::optional<int> killAfterLines, uint64_t work) {
        Run run;
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
            return run;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        const std::string filter = "--gtest_filter=UpdateCrashChild.*";
        std::vector<char*> argv{exe.data(), const_cast<char*>(filter.c_str()), nullptr};
        // The child's gtest takes none of the parent run's settings (reports, shards).
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (!std::string_view(*e).starts_with("GTEST_") &&
                !std::string_view(*e).starts_with("SLOT_UPDATE_CRASH_"))
                env.emplace_back(*e);
        env.push_back(std::string(kDirVar) + "=" + client.string());
        env.push_back(std::string(kUrlVar) + "=" + server->url());
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            ::close(fds[0]);
            ADD_FAILURE() << "posix_spawn: " << std::strerror(spawned);
            return run;
        }

        std::string pending;
        auto wanted = [&] { return killAfterLines && run.fetched + (run.saved ? 1 : 0) >= *killAfterLines; };
        while (!wanted()) {
            // A bound for a client that hangs; the kill point never depends on it.
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 60'000) <= 0) {
                ADD_FAILURE() << "the client wrote nothing for 60 s";
                break;
            }
            char buf[4096];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            run.output.append(buf, static_cast<size_t>(n));
            pending.append(buf, static_cast<size_t>(n));
            for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
                const std::string_view line(pending.data(), end);
                if (line.starts_with(kFetchedLine)) ++run.fetched;
                if (line == kSavedLine) run.saved = true;
            }
        }
        if (killAfterLines) {
            spin(work);
            ::kill(pid, SIGKILL);  // a child that has ended already is only reaped
        }
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        run.status = status;
        run.exitedOnItsOwn = WIFEXITED(status);
        return run;
    }

    // Every listed file whole at its place and remembered with its md5, the preferences readable,
    // and nothing else below the persistent folder.
    void expectUpdated() {
        engine::PlayerPrefs::setFilePath(prefsFile.string());
        engine::PlayerPrefs::reload();
        EXPECT_EQ(engine::PlayerPrefs::lastLoadError(), "");
        std::set<fs::path> expected{prefsFile.lexically_normal()};
        for (int i = 0; i < kBundles; ++i) {
            const VersionFileInfo& info = version.files[i];
            expected.insert(localCopy(i).lexically_normal());
            auto bytes = readFile(localCopy(i));
            if (!bytes) {
                ADD_FAILURE() << info.path << " is missing";
                continue;
            }
            EXPECT_EQ(versionMd5Text(*bytes), info.md5) << info.path << " is not the listed file";
            EXPECT_EQ(engine::PlayerPrefs::GetString(info.path, "(none)"), versionMd5Text(*bytes))
                << info.path << ": the remembered md5 is not the file's";
        }
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(persistent, ec))
            if (!e.is_directory() && !expected.count(e.path().lexically_normal()))
                ADD_FAILURE() << "left behind: " << e.path();
    }

    // Copies that the preferences on disk vouch for (their md5 is the listed one) but that are not
    // that file: a start that trusted the preferences alone would keep them.
    int vouchedButWrong() {
        engine::PlayerPrefs::setFilePath(prefsFile.string());
        engine::PlayerPrefs::reload();
        int n = 0;
        for (int i = 0; i < kBundles; ++i)
            if (engine::PlayerPrefs::GetString(version.files[i].path) == version.files[i].md5 && !inPlace(i))
                ++n;
        return n;
    }

    std::vector<int> generation;
    fs::path client, persistent, prefsFile;
    std::string exe;
};

TEST_F(UpdateCrashTest, AnUpdateKilledAnywhereIsCompletedByTheNextStart) {
    uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (const char* s = std::getenv("UPDATE_CRASH_SEED")) seed = std::strtoull(s, nullptr, 10);
    std::optional<int> fixedTrials;
    if (const char* t = std::getenv("UPDATE_CRASH_TRIALS")) fixedTrials = std::atoi(t);
    std::cout << "UPDATE_CRASH_SEED=" << seed << std::endl;
    RecordProperty("seed", std::to_string(seed));
    std::mt19937_64 rng(seed);

    // Enough trials for the kill points to spread, within a few seconds of a shared machine.
    constexpr int kMinTrials = 30, kMaxTrials = 300;
    constexpr auto kBudget = std::chrono::seconds(12);
    constexpr uint64_t kMaxSpin = uint64_t{1} << 22;
    const auto started = std::chrono::steady_clock::now();

    int trials = 0, fresh = 0, changedHosts = 0, changedBeforeRestart = 0, vouched = 0;
    int beforeFirst = 0, duringWrite = 0, betweenWrites = 0, duringSave = 0, afterLast = 0, ended = 0;
    auto report = [&] {
        std::cout << trials << " trials (" << fresh << " from a fresh folder, " << changedHosts
                  << " after a host change, " << changedBeforeRestart
                  << " with the host changed back before the restart)\n"
                  << "kills: " << beforeFirst << " before the first write, " << duringWrite
                  << " during a write, " << betweenWrites << " between writes, " << afterLast
                  << " after the last write, " << duringSave << " during the save of the preferences, "
                  << ended << " after the client had ended\n"
                  << vouched
                  << " copies vouched for by the preferences but not the listed file, fetched again"
                  << std::endl;
        RecordProperty("trials", trials);
        RecordProperty("killsBeforeFirstWrite", beforeFirst);
        RecordProperty("killsDuringWrite", duringWrite);
        RecordProperty("killsBetweenWrites", betweenWrites);
        RecordProperty("killsAfterLastWrite", afterLast);
        RecordProperty("killsDuringSave", duringSave);
        RecordProperty("endedBeforeKill", ended);
        RecordProperty("vouchedButWrong", vouched);
    };
    for (;;) {
        const bool more =
            fixedTrials ? trials < *fixedTrials
                        : trials < kMinTrials ||
                              (trials < kMaxTrials && std::chrono::steady_clock::now() - started < kBudget);
        if (!more) break;
        const int trial = trials++;

        // What is new since the last start: the whole folder gone, or some bundles changed on the
        // host (a few of them back to an earlier generation).
        std::vector<std::pair<int, int>> changed;  // bundle, its generation before
        std::string story = "trial " + std::to_string(trial) + " (seed " + std::to_string(seed) + "): ";
        if (trial == 0 || rng() % 5 == 0) {
            fs::remove_all(client);
            ++fresh;
            story += "a fresh folder";
        } else {
            std::vector<int> all(kBundles);
            for (int i = 0; i < kBundles; ++i)
                all[i] = i;
            std::shuffle(all.begin(), all.end(), rng);
            const int count = 1 + static_cast<int>(rng() % 40);
            for (int k = 0; k < count; ++k) {
                const int i = all[k];
                changed.emplace_back(i, generation[i]);
                setGeneration(i, generation[i] > 0 && rng() % 4 == 0 ? generation[i] - 1 : generation[i] + 1);
            }
            publish();
            ++changedHosts;
            story += std::to_string(count) + " bundles changed on the host";
        }
        std::vector<int> toWrite;
        for (int i = 0; i < kBundles; ++i)
            if (!inPlace(i)) toWrite.push_back(i);

        const int lines = static_cast<int>(rng() % (kBundles + 2));
        const uint64_t work = rng() % kMaxSpin;
        story += ", killed after " + std::to_string(lines) + " lines and " + std::to_string(work) + " steps ";
        const Run killed = runClient(lines, work);
        if (HasFailure()) return report();

        int written = 0;
        for (int i : toWrite)
            written += inPlace(i) ? 1 : 0;
        auto landed = [&story](int& count, const char* where) {
            ++count;
            story += where;
        };
        if (killed.exitedOnItsOwn)
            landed(ended, "(it had ended)");
        else if (anyBelow(".part"))
            landed(duringWrite, "(during a write)");
        else if (anyBelow(".tmp"))
            landed(duringSave, "(during the save)");
        else if (written == 0)
            landed(beforeFirst, "(before the first write)");
        else if (written < static_cast<int>(toWrite.size()))
            landed(betweenWrites, "(between writes)");
        else
            landed(afterLast, "(after the last write)");

        // A kill never leaves preferences that cannot be read.
        engine::PlayerPrefs::setFilePath(prefsFile.string());
        engine::PlayerPrefs::reload();
        EXPECT_EQ(engine::PlayerPrefs::lastLoadError(), "") << story << "\n" << killed.output;

        // Sometimes the host goes back before the restart, so copies the killed run replaced meet the
        // version entries their preferences still name.
        if (!changed.empty() && rng() % 4 == 0) {
            for (auto it = changed.rbegin(); it != changed.rend(); ++it)
                setGeneration(it->first, it->second);
            publish();
            ++changedBeforeRestart;
            story += ", the host went back before the restart";
        }
        SCOPED_TRACE(story);
        vouched += vouchedButWrong();

        const Run whole = runClient(std::nullopt, 0);
        EXPECT_TRUE(whole.exitedOnItsOwn && WEXITSTATUS(whole.status) == 0) << whole.output;
        EXPECT_EQ(whole.fetched, kBundles) << whole.output;
        EXPECT_TRUE(whole.saved) << whole.output;
        if (!HasFailure()) expectUpdated();
        if (HasFailure()) return report();
    }
    report();
}

}  // namespace
