// The backend of the login road on loopback, as the play command runs it: the login and request
// service on :5000, the match service on :9900 and the lobby server, with the default account and
// records. With --push-coins N the lobby pushes N more coins once the staged load has been served.
// With --content-root the folder is served at "/" on :8090 (or --content-port), where the client's
// default asset address points: the hot-update host.
//
//     slotbackend [--host 127.0.0.1] [--lobby-port 8885] [--push-coins N] [--content-root DIR]
//                 [--content-port 8090]

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "loginbackend/LoginBackend.h"
#include "testserver/HttpServer.h"
#include "testserver/StopSignals.h"

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    int lobbyPort = testserver::LoginBackend::kDefaultLobbyPort;
    long long pushCoins = 0;
    std::string contentRoot;
    int contentPort = 8090;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--host" && i + 1 < argc) {
            host = argv[++i];
        } else if (arg == "--lobby-port" && i + 1 < argc) {
            lobbyPort = std::atoi(argv[++i]);
        } else if (arg == "--push-coins" && i + 1 < argc) {
            pushCoins = std::atoll(argv[++i]);
        } else if (arg == "--content-root" && i + 1 < argc) {
            contentRoot = argv[++i];
        } else if (arg == "--content-port" && i + 1 < argc) {
            contentPort = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: %s [--host ADDRESS] [--lobby-port PORT] [--push-coins N] "
                         "[--content-root DIR] [--content-port PORT]\n",
                         argv[0]);
            return 2;
        }
    }
    std::error_code ec;
    if (!contentRoot.empty() && !std::filesystem::is_directory(contentRoot, ec)) {
        std::fprintf(stderr, "slotbackend: no folder %s\n", contentRoot.c_str());
        return 2;
    }

    testserver::StopSignals stopSignals;

    try {
        testserver::LoginBackend backend(host, lobbyPort);
        if (pushCoins > 0) backend.setPushAfterLoad(pushCoins);
        std::unique_ptr<testserver::HttpServer> content;
        if (!contentRoot.empty()) {
            content = std::make_unique<testserver::HttpServer>(host, contentPort);
            content->serveDirectory("/", contentRoot);
        }
        std::printf("backend ready: login %s, match %s, lobby %s:%d\n", backend.login().url().c_str(),
                    backend.match().url().c_str(), host.c_str(), backend.lobby().port());
        if (content) std::printf("content host %s/\n", content->url().c_str());
        std::fflush(stdout);
        stopSignals.wait();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slotbackend: %s\n", e.what());
        return 1;
    }
    return 0;
}
