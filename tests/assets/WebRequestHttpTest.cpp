/*
 * Sends web requests to an HTTP server inside the test process and checks the bytes, status, error
 * text and progress that come back. Each test starts from a reset engine and its own temporary
 * folder, served at "/". A request is started by fetch() and finishes only while pumpUntil() runs,
 * so results are read after that. Answers the server holds back until release() let tests dispose,
 * drop or reset requests that are still in flight.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/WebRequest.h"
#include "testserver/HttpServer.h"
#include "testserver/Loopback.h"

using engine::Engine;
using engine::WebRequest;
namespace fs = std::filesystem;

namespace {

using testserver::pumpFrames;
using testserver::pumpUntil;
std::string ownLoopback() {
    return testserver::uniqueLoopback();
}

// A content host: a folder served at "/" with a secret file next to (outside) it.
class WebRequestHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::reset();
        // The process id keeps parallel test runs apart and the counter keeps the tests of one
        // process apart, so no two share a folder.
        static std::atomic<int> counter{0};
        base = fs::temp_directory_path() /
               ("webrequest-http-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        root = base / "host";
        fs::create_directories(root / "Android" / "hall");
        write(base / "secret.txt", "secret");
        write(root / "a_version.json", R"({"files":[]})");
        // The length is given because the bytes contain a zero: built from the pointer alone, the
        // string would end after 4 of the 6 bytes.
        write(root / "Android" / "hall" / "hall.ab", std::string("PK\3\4\0\1", 6));
        write(root / "empty.bin", "");
        // Port 0 lets the system pick a free port, so fetch() has to build its addresses from
        // url().
        server = std::make_unique<testserver::HttpServer>(ownLoopback(), 0);
        server->serveDirectory("/", root.string());
    }
    void TearDown() override {
        // The engine goes first, which ends requests still in flight while their server is alive.
        // The folder goes last, as the server reads from it.
        Engine::reset();
        server.reset();
        // With an error code, remove_all reports a failure instead of throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(base, ec);
    }

    static void write(const fs::path& p, const std::string& bytes) {
        // The stream is a temporary, so the file is flushed and closed when this statement ends
        // and can be served right after.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::shared_ptr<WebRequest> fetch(const std::string& path) {
        auto r = WebRequest::Get(server->url() + path);
        r->SendWebRequest();
        return r;
    }
    int fetchesOf(const std::string& path) const {
        int n = 0;
        // The condition adds 0 or 1, so only GETs whose recorded path equals this one count.
        for (const auto& r : server->requests())
            n += r.method == "GET" && r.path == path;
        return n;
    }

    fs::path base;
    fs::path root;
    std::unique_ptr<testserver::HttpServer> server;
};

TEST_F(WebRequestHttpTest, ServedFilesArriveWithTheirBytes) {
    const struct {
        std::string path;
        std::string bytes;
    } cases[] = {
        {"/a_version.json", R"({"files":[]})"},
        {"/Android/hall/hall.ab", std::string("PK\3\4\0\1", 6)},
        {"/empty.bin", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = fetch(c.path);
        EXPECT_FALSE(r->isDone());  // the network answers in a frame, never at send
        ASSERT_TRUE(pumpUntil([&] { return r->isDone(); }));
        EXPECT_EQ(r->error(), "");
        EXPECT_EQ(r->responseCode(), 200);
        EXPECT_EQ(r->bytes(), c.bytes);
        EXPECT_EQ(r->downloadProgress(), 1);
        EXPECT_EQ(fetchesOf(c.path), 1);
    }
}

TEST_F(WebRequestHttpTest, MissingAndOutsideFilesAre404WithTheirBody) {
    // Escaped dots and slashes pass the client as they are; the server decodes them.
    const struct {
        std::string path;
        std::string arrives;
    } cases[] = {
        {"/missing.ab", "/missing.ab"},
        {"/Android", "/Android"},  // a folder
        {"/%2e%2e/secret.txt", "/../secret.txt"},
        {"/Android/..%2f..%2fsecret.txt", "/Android/../../secret.txt"},
        {"/%2f" + (base / "secret.txt").string().substr(1), "//" + (base / "secret.txt").string().substr(1)},
    };
    // In the last row a base of /tmp/x sends "/%2ftmp/x/secret.txt", which arrives as
    // "//tmp/x/secret.txt". What follows the served prefix "/" is then an absolute path, and
    // joining one to a folder with the filesystem library discards the folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = fetch(c.path);
        ASSERT_TRUE(pumpUntil([&] { return r->isDone(); }));
        EXPECT_EQ(server->requests().back().path, c.arrives);
        EXPECT_EQ(r->error(), "HTTP/1.1 404 Not Found");
        EXPECT_EQ(r->responseCode(), 404);
        EXPECT_EQ(r->bytes(), "not found");
        EXPECT_EQ(r->downloadProgress(), 1);
    }
}

TEST_F(WebRequestHttpTest, LinkLeavingTheFolderIsRefused) {
    // The requested name lies inside the served folder and only its target is outside, so a check
    // of the request path alone would not notice it.
    fs::create_symlink(base / "secret.txt", root / "link.txt");
    auto r = fetch("/link.txt");
    ASSERT_TRUE(pumpUntil([&] { return r->isDone(); }));
    EXPECT_EQ(r->responseCode(), 404);
    EXPECT_EQ(r->bytes(), "not found");
}

TEST_F(WebRequestHttpTest, LongestPrefixAndPathHandlersWin) {
    fs::create_directories(base / "other");
    write(base / "other" / "a_version.json", "other");
    // "/cdn/a_version.json" matches both "/" and "/cdn". The host folder has no "cdn" in it, so
    // only the longer prefix can produce "other".
    server->serveDirectory("/cdn", (base / "other").string());
    server->onPath("/exact.txt", [](const testserver::HttpRequest&) {
        return testserver::HttpAnswer::raw("by handler", 200, "text/plain");
    });
    // The file exists as well, so the answer tells which of the two was chosen.
    write(root / "exact.txt", "by folder");
    const struct {
        std::string path;
        std::string bytes;
    } cases[] = {
        {"/cdn/a_version.json", "other"},
        {"/a_version.json", R"({"files":[]})"},
        {"/exact.txt", "by handler"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = fetch(c.path);
        ASSERT_TRUE(pumpUntil([&] { return r->isDone(); }));
        EXPECT_EQ(r->error(), "");
        EXPECT_EQ(r->bytes(), c.bytes);
    }
}

TEST_F(WebRequestHttpTest, LargeFileArrivesWholeWithProgressOnTheWay) {
    std::string big(6 * 1024 * 1024, '\0');
    // The product alone repeats every 256 bytes; the shifted index changes it every 2048, so
    // neighbouring blocks differ. Position 0 gives 0 and position 2048 gives 1.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 131) ^ (i >> 11));
    write(root / "big.ab", big);

    float lastProgress = 0;
    bool monotonic = true;
    auto r = fetch("/big.ab");
    // The condition doubles as a probe: it samples the progress each time it is polled, and a
    // single step backwards leaves monotonic false for good.
    ASSERT_TRUE(pumpUntil([&] {
        const float p = r->downloadProgress();
        monotonic = monotonic && p >= lastProgress;
        lastProgress = p;
        if (r->isDone()) return true;
        EXPECT_LT(p, 1.0f);  // 1 only once done
        return false;
    }));
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->bytes().size(), big.size());
    // A plain comparison keeps a failure from printing megabytes of binary data, which EXPECT_EQ
    // would do.
    EXPECT_TRUE(r->bytes() == big);
    EXPECT_EQ(r->downloadProgress(), 1);
}

TEST_F(WebRequestHttpTest, DisposedOrDroppedInFlightDeliversNothing) {
    server->onPath("/slow.ab", [](const testserver::HttpRequest&) {
        return testserver::HttpAnswer::raw("late bytes").heldUntil("slow");
    });
    auto disposed = fetch("/slow.ab");
    auto dropped = fetch("/slow.ab");
    // Expiry after the reset below proves that nothing else owns the request, the running transfer
    // included.
    std::weak_ptr<WebRequest> watch = dropped;
    // Both requests must have reached the server before they are ended, or the test would only
    // cover requests that never left.
    ASSERT_TRUE(pumpUntil([&] { return server->heldCount() == 2; }));
    disposed->Dispose();
    dropped.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(disposed->error(), "Request aborted");

    server->release("slow");
    ASSERT_TRUE(pumpUntil([&] { return server->heldCount() == 0; }));
    // A held count of 0 only says that the server has let go of the answers. The extra frames give
    // late bytes a chance to be delivered wrongly.
    pumpFrames(100);
    EXPECT_EQ(disposed->error(), "Request aborted");
    EXPECT_EQ(disposed->bytes(), "");
    EXPECT_EQ(disposed->responseCode(), 0);

    // The transfer thread goes on serving.
    auto after = fetch("/a_version.json");
    ASSERT_TRUE(pumpUntil([&] { return after->isDone(); }));
    EXPECT_EQ(after->bytes(), R"({"files":[]})");
}

TEST_F(WebRequestHttpTest, ResetWithTransfersInFlight) {
    server->onPath("/slow.ab", [](const testserver::HttpRequest&) {
        return testserver::HttpAnswer::raw("late bytes").heldUntil("slow");
    });
    std::shared_ptr<WebRequest> inFlight[] = {fetch("/slow.ab"), fetch("/slow.ab"), fetch("/slow.ab")};
    ASSERT_TRUE(pumpUntil([&] { return server->heldCount() == 3; }));

    Engine::reset();
    // The handles outlive the reset and must read as finished, so code waiting on isDone() does
    // not wait forever.
    for (auto& r : inFlight) {
        EXPECT_TRUE(r->isDone());
        EXPECT_EQ(r->error(), "Request aborted");
    }
    server->release("slow");
    ASSERT_TRUE(pumpUntil([&] { return server->heldCount() == 0; }));
    pumpFrames(100);
    for (auto& r : inFlight)
        EXPECT_EQ(r->bytes(), "");

    auto next = fetch("/a_version.json");
    ASSERT_TRUE(pumpUntil([&] { return next->isDone(); }));
    EXPECT_EQ(next->error(), "");
    EXPECT_EQ(fetchesOf("/a_version.json"), 1);
}

}  // namespace
