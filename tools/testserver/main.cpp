// The local servers on loopback with answers that keep a client going: every envelope and every
// socket request gets an empty success reply of its action, the receipt endpoint says "ok".
//
//     testserver [--host 127.0.0.1] [--lobby-port 8885]

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "testserver/HttpServer.h"
#include "testserver/StopSignals.h"
#include "testserver/TcpServer.h"

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    int lobbyPort = 8885;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--host" && i + 1 < argc) {
            host = argv[++i];
        } else if (arg == "--lobby-port" && i + 1 < argc) {
            lobbyPort = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--host ADDRESS] [--lobby-port PORT]\n", argv[0]);
            return 2;
        }
    }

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
        lobby.onAny([](testserver::TcpServer& server, int session, const MessageVO& request) {
            server.send(session, testserver::TcpServer::replyTo(request));
        });

        std::printf("login %s, match %s, receipts %s, lobby %s:%d\n", login.url().c_str(),
                    match.url().c_str(), receipts.url().c_str(), host.c_str(), lobby.port());
        std::fflush(stdout);
        stopSignals.wait();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "testserver: %s\n", e.what());
        return 1;
    }
    return 0;
}
