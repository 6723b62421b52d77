/*
 * Checks the faults the test HTTP server can put on a file, as seen by a WebRequest: error
 * statuses, cut bodies, a flipped byte, slow sending and stalls. Each test serves a small
 * temporary tree, sets a fault on one path, fetches it and compares the result with the bytes kept
 * in the fixture. Time-outs run on the engine clock, which tests move by hand, while pacing and
 * server shutdown are measured in real time.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/WebRequest.h"
#include "testserver/HttpServer.h"
#include "testserver/Loopback.h"

using engine::Engine;
using engine::WebRequest;
using testserver::FileFault;
using testserver::pumpFrames;
using testserver::pumpUntil;
namespace fs = std::filesystem;

namespace {

const std::string kVersionPath = "/Android/1_0_3/StreamingAssets/a_version.json";
// Begins with the whole version path, so a fault matched by prefix instead of exact path would hit
// this file as well.
const std::string kSigPath = kVersionPath + ".sig";
const std::string kBundlePath = "/Android/1_0_3/StreamingAssets/Android/hall/hall.ab";
constexpr size_t kBundleSize = 4000;

// Uses the steady clock, so a change of the system time cannot distort the measured span.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A content host tree served at "/" with a small version file and a binary bundle.
class FileFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::reset();
        // Static, so it goes on counting across the tests of one process; together with the
        // process id it gives each test its own folder, also when several processes run at once.
        static std::atomic<int> counter{0};
        root = fs::temp_directory_path() /
               ("file-fault-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(root / "Android/1_0_3/StreamingAssets/Android/hall");
        version = R"({"files":[]})";
        bundle.resize(kBundleSize);
        // Mixes the position into each byte so that misplaced data shows up. The product alone
        // repeats every 256 bytes; the shifted part breaks that: byte 0 is 0, while byte 256 is 0
        // ^ 2 = 2.
        for (size_t i = 0; i < bundle.size(); ++i)
            bundle[i] = static_cast<char>((i * 131) ^ (i >> 7));
        write(kVersionPath, version);
        write(kBundlePath, bundle);
        write(kSigPath, sig);
        startServer();
    }
    void TearDown() override {
        Engine::reset();
        // The server goes before the folder it serves is deleted.
        server.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Port 0 lets the system choose a free port, so addresses are built from server->url().
    // Calling this again replaces the running server.
    void startServer() {
        server = std::make_unique<testserver::HttpServer>(testserver::uniqueLoopback(), 0);
        server->serveDirectory("/", root.string());
    }
    void write(const std::string& urlPath, const std::string& bytes) {
        // The leading slash is cut off because joining an absolute path would discard root. The
        // temporary stream closes at the end of the statement, so the file is complete before the
        // server can be asked for it.
        std::ofstream(root / urlPath.substr(1), std::ios::binary) << bytes;
    }
    // Returns while the transfer is still running, so the caller can set a time-out or watch the
    // progress. fetchDone is the variant that waits.
    std::shared_ptr<WebRequest> fetch(const std::string& path) {
        auto r = WebRequest::Get(server->url() + path);
        r->SendWebRequest();
        return r;
    }
    std::shared_ptr<WebRequest> fetchDone(const std::string& path) {
        auto r = fetch(path);
        EXPECT_TRUE(pumpUntil([&] { return r->isDone(); })) << path;
        return r;
    }
    std::vector<std::string> askedPaths() const {
        std::vector<std::string> paths;
        for (const auto& r : server->requests())
            paths.push_back(r.path);
        return paths;
    }

    fs::path root;
    std::string version;
    std::string bundle;
    const std::string sig = "signature";
    std::unique_ptr<testserver::HttpServer> server;
};

// The version file gets the fault, while its .sig neighbour and the bundle must keep arriving
// whole.
TEST_F(FileFaultTest, StatusFaultReplacesTheFileOfThatPathUntilCleared) {
    const struct {
        int status;
        std::string error;
    } cases[] = {
        {404, "HTTP/1.1 404 Not Found"},
        {500, "HTTP/1.1 500 Internal Server Error"},
        {503, "HTTP/1.1 503 Service Unavailable"},
    };
    std::vector<std::string> asked;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        server->setFault(kVersionPath, FileFault{.status = c.status});
        auto faulted = fetchDone(kVersionPath);
        EXPECT_EQ(faulted->error(), c.error);
        EXPECT_EQ(faulted->responseCode(), c.status);
        EXPECT_NE(faulted->bytes(), version);
        // Builds the expected request log step by step, four requests per status. Comparing it at
        // the end also shows that a failed request is not silently repeated.
        asked.push_back(kVersionPath);
        // Only that exact path.
        for (const auto& [other, bytes] : {std::pair{kBundlePath, bundle}, std::pair{kSigPath, sig}}) {
            auto r = fetchDone(other);
            EXPECT_EQ(r->error(), "") << other;
            EXPECT_EQ(r->bytes(), bytes) << other;
            asked.push_back(other);
        }

        server->clearFault(kVersionPath);
        auto restored = fetchDone(kVersionPath);
        EXPECT_EQ(restored->error(), "");
        EXPECT_EQ(restored->bytes(), version);
        asked.push_back(kVersionPath);
    }
    EXPECT_EQ(askedPaths(), asked);

    server->setFault(kVersionPath, FileFault{.status = 500});
    server->setFault(kBundlePath, FileFault{.status = 404});
    server->clearFaults();
    EXPECT_EQ(fetchDone(kVersionPath)->bytes(), version);
    EXPECT_EQ(fetchDone(kBundlePath)->bytes(), bundle);
}

// Cuts before the first byte, after 1000 and one byte short of the end, so even a single missing
// byte has to be reported.
TEST_F(FileFaultTest, TruncatedBodyIsATransportError) {
    for (int64_t after : {int64_t{0}, int64_t{1000}, int64_t{kBundleSize - 1}}) {
        SCOPED_TRACE(after);
        server->setFault(kBundlePath, FileFault{.truncateAfter = after});
        auto r = fetchDone(kBundlePath);
        EXPECT_NE(r->error(), "");
        // rfind with position 0 tests the start of the text alone: it gives 0 if the error begins
        // with HTTP/, and npos otherwise.
        EXPECT_NE(r->error().rfind("HTTP/", 0), 0u) << r->error();  // the transport's, not a status
        // An upper bound, since the client need not have kept all the bytes sent before the cut;
        // what it did keep must be an exact start of the file.
        EXPECT_LE(r->bytes().size(), static_cast<size_t>(after));
        EXPECT_EQ(r->bytes(), bundle.substr(0, r->bytes().size()));
    }
    // At the full length nothing is cut.
    server->setFault(kBundlePath, FileFault{.truncateAfter = kBundleSize});
    auto whole = fetchDone(kBundlePath);
    EXPECT_EQ(whole->error(), "");
    EXPECT_EQ(whole->bytes(), bundle);
    // Three cut requests and the whole one: the transport error did not cause a retry.
    EXPECT_EQ(askedPaths(), std::vector<std::string>(4, kBundlePath));
}

TEST_F(FileFaultTest, CorruptedByteArrivesWithTheSameLength) {
    const struct {
        int64_t at;
        int64_t bytesPerSecond;
    } cases[] = {
        {0, 0},
        {kBundleSize / 2, 0},
        {kBundleSize - 1, 0},
        {kBundleSize / 2, 200'000},  // the chunked sending flips it too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        server->setFault(kBundlePath, FileFault{.bytesPerSecond = c.bytesPerSecond, .corruptAt = c.at});
        auto r = fetchDone(kBundlePath);
        EXPECT_EQ(r->error(), "");
        EXPECT_EQ(r->responseCode(), 200);
        ASSERT_EQ(r->bytes().size(), bundle.size());
        std::vector<size_t> differ;
        for (size_t i = 0; i < bundle.size(); ++i)
            if (r->bytes()[i] != bundle[i]) differ.push_back(i);
        // Exactly one position may differ, and it must be the one asked for.
        ASSERT_EQ(differ, std::vector<size_t>{static_cast<size_t>(c.at)});
        // All eight bits of the byte are flipped, so byte 0, which is 0, arrives as 255. The casts
        // keep a signed char from being sign-extended before the comparison.
        EXPECT_EQ(static_cast<unsigned char>(r->bytes()[differ[0]]),
                  static_cast<unsigned char>(bundle[differ[0]]) ^ 0xFFu);
    }
    // Outside the file: unchanged.
    server->setFault(kBundlePath, FileFault{.corruptAt = kBundleSize});
    EXPECT_EQ(fetchDone(kBundlePath)->bytes(), bundle);
}

TEST_F(FileFaultTest, SlowFileArrivesWholeAtItsPace) {
    constexpr int64_t bytesPerSecond = 16'000;  // the file takes a quarter of a second
    server->setFault(kBundlePath, FileFault{.bytesPerSecond = bytesPerSecond});
    // Started before the request, so the whole transfer is covered. A chunk is a twentieth of a
    // second's bytes, 800 here; the other 3200 take 0.2 s, and the check at the end allows a tenth
    // less, 0.18 s.
    const auto start = std::chrono::steady_clock::now();
    auto r = fetch(kBundlePath);
    // An idle time-out does not end a transfer that keeps receiving: each time bytes came, the
    // clock moves on by almost the time-out, far past it in all.
    r->setIdleTimeout(5);
    bool partial = false;
    float seen = 0;
    int steps = 0;
    ASSERT_TRUE(pumpUntil([&] {
        const float progress = r->downloadProgress();
        partial = partial || (progress > 0 && progress < 1);
        // The clock moves just after new bytes were seen, and by 4 s, below the time-out of 5, so
        // each step falls into a fresh idle period.
        if (!r->isDone() && progress > seen) {
            seen = progress;
            Engine::step(4);
            ++steps;
        }
        return r->isDone();
    }));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->bytes(), bundle);
    EXPECT_TRUE(partial);
    // Three steps make 12 s on the engine clock, which a limit on the whole transfer of 5 s would
    // not have survived.
    EXPECT_GE(steps, 3);
    // All but the first chunk wait for their turn.
    EXPECT_GE(secondsSince(start), 0.9 * (kBundleSize - bytesPerSecond / 20) / bytesPerSecond);
}

TEST_F(FileFaultTest, StalledFileTimesOutOnTheEngineClockAndTheServerStillStops) {
    server->setFault(kBundlePath, FileFault{.stall = true, .stallAfter = 1000});
    auto r = fetch(kBundlePath);
    r->setIdleTimeout(5);
    // The first 1000 of 4000 bytes arrived; then nothing comes.
    ASSERT_TRUE(pumpUntil([&] { return r->downloadProgress() >= 0.25f; }));
    EXPECT_FALSE(r->isDone());
    // 4 s is still inside the limit of 5, and the frames pumped next give a premature time-out the
    // chance to show. The later 1.5 s brings the idle time to 5.5 s. No real waiting is needed.
    Engine::step(4);
    pumpFrames(50);
    EXPECT_FALSE(r->isDone());
    Engine::step(1.5f);
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "Request timeout");
    EXPECT_EQ(askedPaths(), std::vector<std::string>{kBundlePath});

    // The server thread still holds the stalled answer.
    const auto start = std::chrono::steady_clock::now();
    server->stop();
    EXPECT_LT(secondsSince(start), 20.0);  // far below the held answer, generous for a loaded machine
}

TEST_F(FileFaultTest, DestroyingTheServerEndsAnswersInFlight) {
    const struct {
        const char* name;
        FileFault fault;
        // False for the stall before the body: progress would stay at 0 there, so the test waits
        // for the server to have logged the request instead.
        bool bytesOnTheWay;
    } cases[] = {
        {"stalled", FileFault{.stall = true, .stallAfter = 1000}, true},
        {"stalled before the body", FileFault{.stall = true}, false},
        {"slow", FileFault{.bytesPerSecond = 40}, true},  // 100 s for the whole file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server per case starts with an empty request log, which the wait for exactly one
        // request depends on.
        startServer();
        server->setFault(kBundlePath, c.fault);
        auto r = fetch(kBundlePath);
        ASSERT_TRUE(pumpUntil(
            [&] { return c.bytesOnTheWay ? r->downloadProgress() > 0 : server->requests().size() == 1; }));
        const auto start = std::chrono::steady_clock::now();
        server.reset();
        EXPECT_LT(secondsSince(start), 20.0);  // far below the held answer, generous for a loaded machine
        // The client must notice the lost connection by itself; no idle time-out is set on this
        // request.
        ASSERT_TRUE(pumpUntil([&] { return r->isDone(); }));
        EXPECT_NE(r->error(), "");
        EXPECT_LT(r->bytes().size(), bundle.size());
    }
}

}  // namespace
