// The local servers on loopback with answers that keep a client going: every envelope and every
// socket request gets an empty success reply of its action, the receipt endpoint says "ok". With
// --content-root the folder is served at "/" on :8090 (or --content-port), where the client's
// default asset address points: the hot-update host.
//
//     testserver [--host 127.0.0.1] [--lobby-port 8885] [--content-root DIR] [--content-port 8090]

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "testserver/HttpServer.h"
#include "testserver/StopSignals.h"
#include "testserver/TcpServer.h"

// Turns the command line into a set of servers, prints where they listen and then blocks in the
// main thread until the stop wait returns. The servers are locals of the try block, so leaving it,
// normally or by an exception, destroys them in reverse order of creation. The exit status is 2
// for bad arguments, 1 for an exception and 0 after a normal stop.
int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    int lobbyPort = 8885;
    std::string contentRoot;
    int contentPort = 8090;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option counts only when a value follows: with "--host" as the sole argument, i + 1 is
        // 2 and argc is 2, so it falls through to the usage text.
        if (arg == "--host" && i + 1 < argc) {
            host = argv[++i];
        } else if (arg == "--lobby-port" && i + 1 < argc) {
            lobbyPort = std::atoi(argv[++i]);
        } else if (arg == "--content-root" && i + 1 < argc) {
            contentRoot = argv[++i];
        } else if (arg == "--content-port" && i + 1 < argc) {
            contentPort = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: %s [--host ADDRESS] [--lobby-port PORT] [--content-root DIR] "
                         "[--content-port PORT]\n",
                         argv[0]);
            return 2;
        }
    }
    std::error_code ec;
    // The error_code overload reports failure by returning false instead of throwing, which
    // matters because this check runs outside the try block.
    if (!contentRoot.empty() && !std::filesystem::is_directory(contentRoot, ec)) {
        std::fprintf(stderr, "testserver: no folder %s\n", contentRoot.c_str());
        return 2;
    }

    // Declared before the try block, so it outlives every server.
    testserver::StopSignals stopSignals;

    try {
        auto envelopeReply = [](const MessageVO& request) {
            return testserver::HttpAnswer::envelope(testserver::TcpServer::replyTo(request));
        };
        testserver::HttpServer login(host, 5000);
        login.onAnyEnvelope(envelopeReply);
        testserver::HttpServer match(host, 9900);
        match.onAnyEnvelope(envelopeReply);
        testserver::HttpServer receipts(host, 8080);
        receipts.onPath("/v1/notify/qvdGooglePayPayNotify", [](const testserver::HttpRequest&) {
            return testserver::HttpAnswer::raw(R"({"code":0,"msg":"ok"})", 200, "application/json");
        });
        testserver::TcpServer lobby(host, lobbyPort);
        // Runs on the lobby's own thread; a session that has closed by then only makes send return
        // false, which is ignored here.
        lobby.onAny([](testserver::TcpServer& server, int session, const MessageVO& request) {
            server.send(session, testserver::TcpServer::replyTo(request));
        });

        // Stays null without a content root; declared outside the if so that the server lives
        // through the wait.
        std::unique_ptr<testserver::HttpServer> content;
        if (!contentRoot.empty()) {
            content = std::make_unique<testserver::HttpServer>(host, contentPort);
            content->serveDirectory("/", contentRoot);
        }

        // lobby.port() rather than lobbyPort, since port 0 makes the server pick an ephemeral one.
        std::printf("login %s, match %s, receipts %s, lobby %s:%d\n", login.url().c_str(),
                    match.url().c_str(), receipts.url().c_str(), host.c_str(), lobby.port());
        if (content) std::printf("content host %s/\n", content->url().c_str());
        // Redirected stdout is usually block-buffered, so without the flush a reader might not see
        // the addresses while the wait blocks.
        std::fflush(stdout);
        stopSignals.wait();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "testserver: %s\n", e.what());
        return 1;
    }
    return 0;
}
