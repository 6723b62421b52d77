// The backend of the login road on loopback, as the play command runs it: the login and request
// service on :5000, the match service on :9900 and the lobby server, with the default account and
// records. With --push-coins N the lobby pushes N more coins once the staged load has been served.
// With --content-root the folder is served at "/" on :8090 (or --content-port), where the client's
// default asset address points: the hot-update host. With --tables DIR (a folder of the table files,
// content/common/localdb) each machine of its game table gets a game server of its own, and the
// lobby hands those out. With --plan (e.g. "free@3,bonus@7,jackpot@12,big@15") every such game server
// plants those features on those paid spins (counted from 1; "big" is a line win of 20 bets, which
// the client shows as a big win); without, the play is as drawn.
//
//     slotbackend [--host 127.0.0.1] [--lobby-port 8885] [--push-coins N] [--content-root DIR]
//                 [--content-port 8090] [--tables DIR] [--plan PLAN]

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
    std::string tables;
    std::string planText;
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
        } else if (arg == "--tables" && i + 1 < argc) {
            tables = argv[++i];
        } else if (arg == "--plan" && i + 1 < argc) {
            planText = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: %s [--host ADDRESS] [--lobby-port PORT] [--push-coins N] "
                         "[--content-root DIR] [--content-port PORT] [--tables DIR] [--plan PLAN]\n"
                         "  PLAN: features on paid spins of every machine (from 1): free@N (free spins), "
                         "bonus@N, jackpot@N, big@N (a line win of 20 bets), e.g. "
                         "free@3,bonus@7,jackpot@12,big@15\n",
                         argv[0]);
            return 2;
        }
    }
    std::string planError;
    const auto plan = testserver::FeaturePlan::parse(planText, &planError);
    if (!plan) {
        std::fprintf(stderr, "slotbackend: --plan %s: %s\n", planText.c_str(), planError.c_str());
        return 2;
    }
    if (!plan->empty() && tables.empty()) {
        std::fprintf(stderr, "slotbackend: --plan needs --tables (the machines it plays on)\n");
        return 2;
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
        if (!tables.empty()) {
            std::string error;
            auto machines = testserver::MachineConfig::fromTableFolder(tables, &error);
            if (machines.empty()) {
                std::fprintf(stderr, "slotbackend: no machines in %s: %s\n", tables.c_str(), error.c_str());
                return 1;
            }
            if (!error.empty()) std::fprintf(stderr, "slotbackend: %s", error.c_str());
            backend.serveMachines(std::move(machines), 1, *plan);
        }
        std::printf("backend ready: login %s, match %s, lobby %s:%d\n", backend.login().url().c_str(),
                    backend.match().url().c_str(), host.c_str(), backend.lobby().port());
        if (content) std::printf("content host %s/\n", content->url().c_str());
        if (!plan->empty()) std::printf("plan %s on every machine\n", planText.c_str());
        for (const ServerInfoVO& g : backend.gameServers())
            std::printf("game %d on %s:%d\n", g.gameId, g.ip.c_str(), g.tport);
        std::fflush(stdout);
        stopSignals.wait();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slotbackend: %s\n", e.what());
        return 1;
    }
    return 0;
}
