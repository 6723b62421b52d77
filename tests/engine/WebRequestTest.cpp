/*
 * Checks WebRequest against files on disk and against a loopback socket that the test answers byte
 * by byte. Local requests finish inside SendWebRequest, while network ones finish only when a
 * frame runs, so the network tests alternate socket calls with Engine::step. RawListener plays the
 * server: acceptRequest has to come before send and clientClosed, which work on the connection it
 * stored. The fixture resets the engine around each test and gives each its own folder of sample
 * files.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/WebRequest.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Frames without moving the clock until `done` holds: waiting on the transfer thread or the
// socket never looks like time passing.
template <class F>
bool pumpUntil(F&& done, int maxFrames = 3'000'000) {
    // The limit counts frames, so a transfer that never finishes ends in false and not in a hang.
    // The yield gives the transfer thread a chance to run between frames.
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Engine::step(0);
        std::this_thread::yield();
    }
    // The last frame may have fulfilled the condition, so it is asked once more.
    return done();
}

// For tests which expect that nothing happens: late answers get these frames to show up in.
void pumpFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        Engine::step(0);
        std::this_thread::yield();
    }
}

// A loopback TCP port the test answers by hand, or never (the connection then waits in the
// listen queue).
class RawListener {
public:
    RawListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, so bind picks a free one and getsockname reads it back below. No
        // fixed port can then clash with another process.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0)
            ADD_FAILURE() << "cannot listen on loopback";
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~RawListener() {
        if (peer_ >= 0) ::close(peer_);
        ::close(fd_);
    }

    std::string url(const std::string& path = "/file") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }

    // Takes the client's connection and reads its request head.
    bool acceptRequest() {
        // The listening socket does not block, so accept gives -1 until the client connects, and
        // frames keep running meanwhile. Call this once per listener: peer_ holds a single
        // connection, and the destructor closes just that one.
        if (!pumpUntil([&] { return (peer_ = ::accept(fd_, nullptr, nullptr)) >= 0; })) return false;
        ::fcntl(peer_, F_SETFL, O_NONBLOCK);
        std::string head;
        return pumpUntil([&] {
            char buf[4096];
            const ssize_t n = ::recv(peer_, buf, sizeof buf, 0);
            if (n > 0) head.append(buf, static_cast<size_t>(n));
            // The head may come in several pieces, so the blank line that ends it is searched for
            // in all the text so far.
            return head.find("\r\n\r\n") != std::string::npos;
        });
    }

    void send(const std::string& bytes) {
        size_t sent = 0;
        pumpUntil([&] {
            // A non-blocking send may take only part of the bytes, so the next try goes on from
            // sent. MSG_NOSIGNAL turns writing to a closed connection into an error; the default
            // SIGPIPE would end the test process.
            const ssize_t n = ::send(peer_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n > 0) sent += static_cast<size_t>(n);
            // A full buffer (EAGAIN or EWOULDBLOCK) is tried again. Other errors end the wait
            // without a failure, because some tests send after the client has gone.
            return sent == bytes.size() || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        });
    }

    // True once the client has closed its end of the connection; `frames`: run frames meanwhile.
    bool clientClosed(bool frames = true) {
        auto closed = [&] {
            char buf[4096];
            const ssize_t n = ::recv(peer_, buf, sizeof buf, 0);
            // Zero means an orderly close, and an error such as a reset connection counts as
            // closed too. Bytes that still arrive are read and dropped.
            return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        };
        if (frames) return pumpUntil(closed);
        // With no frames run, only the transfer thread makes progress, so an answer can be
        // received in full and still be undelivered.
        for (int i = 0; i < 30'000'000; ++i) {
            if (closed()) return true;
            std::this_thread::yield();
        }
        return false;
    }

private:
    int fd_ = -1;
    int peer_ = -1;
    int port_ = 0;
};

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::reset();
        // The process id keeps parallel test processes apart, and the counter keeps apart the
        // tests within one process.
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() /
              ("webrequest-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir / "with space");
        // Ten bytes with a zero byte after the fifth: code that treated the content as a C string
        // would return only "alpha".
        write(dir / "a.txt", "alpha\0beta", 10);
        write(dir / "with space" / "b 1.bin", "spaced", 6);
        write(dir / "empty.bin", "", 0);
    }
    void TearDown() override {
        Engine::reset();
        // With an error code passed, a failed clean-up does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    static void write(const fs::path& p, const char* bytes, size_t n) {
        std::ofstream(p, std::ios::binary).write(bytes, static_cast<std::streamsize>(n));
    }

    static std::shared_ptr<WebRequest> sent(const std::string& url, int timeout = 0) {
        auto r = WebRequest::Get(url);
        // Zero means that no timeout is set on the request.
        if (timeout) r->setTimeout(timeout);
        r->SendWebRequest();
        return r;
    }

    fs::path dir;
};

struct RoutineHost : Behaviour {};

// Built outside the routine: g++ 12 destroys a braced temporary in a co_await operand twice.
WaitUntil doneOf(std::shared_ptr<WebRequest> r) {
    // The lambda holds its own shared_ptr, so the request stays alive for as long as the routine
    // waits on it.
    return WaitUntil{[r] { return r->isDone(); }};
}

Routine awaitDone(std::shared_ptr<WebRequest> r, int64_t* frame) {
    co_await doneOf(r);
    *frame = Time::frameCount();
}

// ---- local files: read at once when sent ----

TEST_F(WebRequestTest, LocalFileUrlFormsAreReadWhenSent) {
    const std::string a = (dir / "a.txt").string();
    const std::string spaced = (dir / "with space" / "b 1.bin").string();
    std::string escaped = spaced;
    for (size_t at; (at = escaped.find(' ')) != std::string::npos;)
        escaped.replace(at, 1, "%20");
    // The expected bytes are built with an explicit length, since a plain literal would be cut at
    // its zero byte.
    const struct {
        std::string url;
        std::string bytes;
    } cases[] = {
        {a, std::string("alpha\0beta", 10)},
        {fs::relative(a).string(), std::string("alpha\0beta", 10)},
        {"file://" + a, std::string("alpha\0beta", 10)},
        {"file:///" + a, std::string("alpha\0beta", 10)},  // "file:///" before an absolute path
        {"jar:file://" + a, std::string("alpha\0beta", 10)},
        {"jar:file:///" + a, std::string("alpha\0beta", 10)},
        {"FILE://" + a, std::string("alpha\0beta", 10)},
        {"file://" + escaped, "spaced"},
        {spaced, "spaced"},  // a plain path is not unescaped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = WebRequest::Get(c.url);
        // Creating a request reads nothing, not even for a local path; the work starts with
        // SendWebRequest.
        EXPECT_FALSE(r->isDone());
        EXPECT_EQ(r->downloadProgress(), 0);
        r->SendWebRequest();
        EXPECT_TRUE(r->isDone());
        EXPECT_EQ(r->error(), "");
        EXPECT_EQ(r->bytes(), c.bytes);
        EXPECT_EQ(r->downloadProgress(), 1);
        EXPECT_EQ(r->url(), c.url);
    }
}

TEST_F(WebRequestTest, UnreadableLocalFilesFailWithThePath) {
    const std::string missing = (dir / "missing.bin").string();
    // The message names the path as it was opened: scheme and extra slash removed, and "no%20such"
    // unescaped to "no such". A failed request still counts as done with progress 1, so error() is
    // what tells failure from success.
    const struct {
        std::string url;
        std::string error;
    } cases[] = {
        {missing, "Cannot read file: " + missing},
        {"file://" + missing, "Cannot read file: " + missing},
        {"jar:file:///" + (dir / "no%20such").string(), "Cannot read file: " + (dir / "no such").string()},
        {dir.string(), "Cannot read file: " + dir.string()},  // a folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = sent(c.url);
        EXPECT_TRUE(r->isDone());
        EXPECT_EQ(r->error(), c.error);
        EXPECT_EQ(r->bytes(), "");
        EXPECT_EQ(r->downloadProgress(), 1);
    }
}

TEST_F(WebRequestTest, ZeroByteFileIsASuccess) {
    // No bytes and no error: an empty body alone must not be taken for a failed read.
    auto r = sent("file://" + (dir / "empty.bin").string());
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->bytes(), "");
    EXPECT_EQ(r->downloadProgress(), 1);
}

TEST_F(WebRequestTest, DisposeBeforeSendAbortsAndAfterDoneKeepsTheResult) {
    auto unsent = WebRequest::Get((dir / "a.txt").string());
    unsent->Dispose();
    EXPECT_TRUE(unsent->isDone());
    EXPECT_EQ(unsent->error(), "Request aborted");
    EXPECT_EQ(unsent->downloadProgress(), 1);
    // Sending after Dispose does nothing: the file is readable, yet the error stays and no bytes
    // appear.
    unsent->SendWebRequest();
    EXPECT_EQ(unsent->error(), "Request aborted");
    EXPECT_EQ(unsent->bytes(), "");

    auto done = sent((dir / "a.txt").string());
    done->Dispose();
    EXPECT_EQ(done->error(), "");
    EXPECT_EQ(done->bytes().size(), 10u);
}

TEST_F(WebRequestTest, UnknownSchemeFails) {
    auto r = sent("ftp://127.0.0.1/x");
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "Unsupported protocol");
}

// ---- network: done only in a frame ----

TEST_F(WebRequestTest, TimeoutFollowsTheEngineClock) {
    RawListener silent;  // never accepts: the request waits for an answer
    auto timed = sent(silent.url(), 5);
    auto patient = sent(silent.url());
    pumpFrames(200);  // frames without time: no timeout however long they take
    EXPECT_FALSE(timed->isDone());
    // 4.9 s stay below the limit of 5; the 0.2 s that follow make 5.1 and pass it. No answer came,
    // so the response code stays 0.
    Engine::advance(4.9);
    EXPECT_FALSE(timed->isDone());
    EXPECT_EQ(timed->downloadProgress(), 0);
    Engine::advance(0.2);
    ASSERT_TRUE(timed->isDone());
    EXPECT_EQ(timed->error(), "Request timeout");
    EXPECT_EQ(timed->downloadProgress(), 1);
    EXPECT_EQ(timed->responseCode(), 0);

    Engine::advance(100);
    EXPECT_FALSE(patient->isDone());  // no timeout set: waits on
}

TEST_F(WebRequestTest, ProgressFollowsContentLengthAndTheResultComesBeforeUpdate) {
    RawListener server;
    auto r = sent(server.url());
    auto* host = GameObject::New("host")->AddComponent<RoutineHost>();
    int64_t routineFrame = -1;
    host->StartCoroutine(awaitDone(r, &routineFrame));
    int64_t doneFrame = -1;
    // Notes the first frame in which the request is done, seen after LateUpdate. The routine notes
    // the frame it woke in, and equal numbers mean the result arrived before waiting routines were
    // resumed.
    const auto hook = Engine::addFrameHook(FramePhase::AfterLateUpdate, [&] {
        if (doneFrame < 0 && r->isDone()) doneFrame = Time::frameCount();
    });

    ASSERT_TRUE(server.acceptRequest());
    EXPECT_FALSE(r->isDone());
    // 40 of the 100 announced bytes give a progress of 0.4; the wait below uses 0.39 to leave room
    // for rounding.
    server.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(40, 'x'));
    ASSERT_TRUE(pumpUntil([&] { return r->downloadProgress() >= 0.39f; }));
    EXPECT_FLOAT_EQ(r->downloadProgress(), 0.4f);
    EXPECT_FALSE(r->isDone());
    server.send(std::string(60, 'y'));
    ASSERT_TRUE(pumpUntil([&] { return r->isDone(); }));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->bytes(), std::string(40, 'x') + std::string(60, 'y'));
    EXPECT_EQ(r->downloadProgress(), 1);

    // If the routine woke one frame late, this frame lets it write the later number, so the
    // comparison shows the lag.
    pumpFrames(1);
    Engine::removeFrameHook(hook);
    EXPECT_EQ(routineFrame, doneFrame);  // the waiting routine saw it in the frame it arrived
}

TEST_F(WebRequestTest, AnswerOutsideTwoHundredsIsAnErrorWithItsBody) {
    // The error is rebuilt from the code and the reason: a missing reason is filled in, and an
    // HTTP/1.0 answer is still reported as HTTP/1.1. The four body bytes are sent for 304 as well,
    // but must not reach bytes().
    const struct {
        std::string statusLine;
        std::string error;
        std::string body;
    } cases[] = {
        {"HTTP/1.1 418 I'm a teapot", "HTTP/1.1 418 I'm a teapot", "body"},
        {"HTTP/1.1 503 ", "HTTP/1.1 503 Service Unavailable", "body"},   // no reason phrase
        {"HTTP/1.0 304 Not Modified", "HTTP/1.1 304 Not Modified", ""},  // never has a body
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statusLine);
        RawListener server;
        auto r = sent(server.url());
        ASSERT_TRUE(server.acceptRequest());
        server.send(c.statusLine + "\r\nContent-Length: 4\r\nConnection: close\r\n\r\nbody");
        ASSERT_TRUE(pumpUntil([&] { return r->isDone(); }));
        EXPECT_EQ(r->error(), c.error);
        // "HTTP/1.1 " is nine characters long, so the three digits of the code start at index 9.
        EXPECT_EQ(r->responseCode(), std::stol(c.statusLine.substr(9, 3)));
        EXPECT_EQ(r->bytes(), c.body);
        EXPECT_EQ(r->downloadProgress(), 1);
    }
}

TEST_F(WebRequestTest, RefusedConnectionGivesTheTransportMessage) {
    int port;
    {
        // Closing the listener at the end of this scope leaves a port that was just free and has
        // nobody listening, so the connection is refused.
        RawListener closed;
        port = closed.port();
    }
    auto r = sent("http://127.0.0.1:" + std::to_string(port) + "/x");
    EXPECT_FALSE(r->isDone());
    ASSERT_TRUE(pumpUntil([&] { return r->isDone(); }));
    EXPECT_NE(r->error(), "");
    // rfind with position 0 looks only at the start of the text: the error must not be an HTTP
    // status line.
    EXPECT_EQ(r->error().rfind("HTTP/", 0), std::string::npos);
    EXPECT_EQ(r->responseCode(), 0);
    EXPECT_EQ(r->downloadProgress(), 1);
}

// Dispose, the last holder going away and Engine::reset each free the connection and drop
// whatever answer comes later.
TEST_F(WebRequestTest, CancelledTransfersCloseTheirConnectionAndDeliverNothing) {
    enum class How { Dispose, Drop, Reset };
    for (How how : {How::Dispose, How::Drop, How::Reset}) {
        SCOPED_TRACE(static_cast<int>(how));
        RawListener server;
        auto r = sent(server.url());
        std::weak_ptr<WebRequest> watch = r;
        ASSERT_TRUE(server.acceptRequest());
        // Three of ten bytes, so the cancel hits a transfer in the middle of its body.
        server.send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
        ASSERT_TRUE(pumpUntil([&] { return r->downloadProgress() > 0; }));
        switch (how) {
            case How::Dispose:
                r->Dispose();
                break;
            case How::Drop:
                r.reset();
                break;
            case How::Reset:
                Engine::reset();
                break;
        }
        // After Drop the request is gone, so neither the engine nor the transfer thread was
        // keeping it alive. In the other two cases r still holds it.
        EXPECT_TRUE(watch.expired() == (how == How::Drop));
        EXPECT_TRUE(server.clientClosed());
        // These seven bytes would complete the body of ten, yet the result must stay aborted,
        // without even the "abc" that had arrived.
        server.send("defghij");
        pumpFrames(50);
        if (r) {
            EXPECT_TRUE(r->isDone());
            EXPECT_EQ(r->error(), "Request aborted");
            EXPECT_EQ(r->downloadProgress(), 1);
            EXPECT_EQ(r->bytes(), "");
        }
    }
}

TEST_F(WebRequestTest, ResetForgetsAnswersAlreadyQueued) {
    RawListener server;
    auto r = sent(server.url());
    ASSERT_TRUE(server.acceptRequest());
    // "Connection: close" makes the client hang up once it has the whole answer, which is the sign
    // the test waits for next.
    server.send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    // The answer is read (the client closed after it) but no frame has run to deliver it.
    ASSERT_TRUE(server.clientClosed(false));
    EXPECT_FALSE(r->isDone());
    // The reset comes before the first frame that could deliver "ok", so the request ends as
    // aborted.
    Engine::reset();
    pumpFrames(50);
    EXPECT_EQ(r->error(), "Request aborted");
    EXPECT_EQ(r->bytes(), "");

    // The thread serves requests after a reset.
    RawListener again;
    auto next = sent(again.url());
    ASSERT_TRUE(again.acceptRequest());
    again.send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi");
    ASSERT_TRUE(pumpUntil([&] { return next->isDone(); }));
    EXPECT_EQ(next->bytes(), "hi");
}

}  // namespace
