// The backend of the login road on loopback, as the play command runs it: the login and request
// service on :5000, the match service on :9900 and the lobby server, with the default account and
// records. With --push-coins N the lobby pushes N more coins once the staged load has been served.
//
//     slotbackend [--host 127.0.0.1] [--lobby-port 8885] [--push-coins N]

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "loginbackend/LoginBackend.h"
#include "testserver/StopSignals.h"

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    int lobbyPort = testserver::LoginBackend::kDefaultLobbyPort;
    long long pushCoins = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--host" && i + 1 < argc) {
            host = argv[++i];
        } else if (arg == "--lobby-port" && i + 1 < argc) {
            lobbyPort = std::atoi(argv[++i]);
        } else if (arg == "--push-coins" && i + 1 < argc) {
            pushCoins = std::atoll(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--host ADDRESS] [--lobby-port PORT] [--push-coins N]\n",
                         argv[0]);
            return 2;
        }
    }

    testserver::StopSignals stopSignals;

    try {
        testserver::LoginBackend backend(host, lobbyPort);
        if (pushCoins > 0) backend.setPushAfterLoad(pushCoins);
        std::printf("backend ready: login %s, match %s, lobby %s:%d\n", backend.login().url().c_str(),
                    backend.match().url().c_str(), host.c_str(), backend.lobby().port());
        std::fflush(stdout);
        stopSignals.wait();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slotbackend: %s\n", e.what());
        return 1;
    }
    return 0;
}
