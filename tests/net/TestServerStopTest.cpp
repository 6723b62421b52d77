#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <array>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "NetFixture.h"
#include "testserver/HttpServer.h"
#include "testserver/TcpServer.h"
#include "wire/ProtoBytes.h"

using testserver::HttpAnswer;
using testserver::HttpRequest;
using testserver::HttpServer;
using testserver::TcpServer;

namespace {

class TestServerStop : public NetTest {};

// Reads until the peer closes; the error that ended it.
asio::error_code readToEnd(asio::ip::tcp::socket& socket) {
    std::array<char, 65536> buffer{};
    asio::error_code ec;
    while (!ec)
        socket.read_some(asio::buffer(buffer), ec);
    return ec;
}

// A GET on its own connection; the status of the answer, 0 when there is none.
int httpGet(const std::string& host, int port, const std::string& path) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    asio::error_code ec;
    socket.connect({asio::ip::make_address(host), static_cast<asio::ip::port_type>(port)}, ec);
    if (ec) return 0;
    const std::string request =
        "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
    asio::write(socket, asio::buffer(request), ec);
    std::string answer;
    std::array<char, 4096> buffer{};
    while (!ec)
        answer.append(buffer.data(), socket.read_some(asio::buffer(buffer), ec));
    // "HTTP/1.1 200 OK"
    return answer.size() > 12 ? std::atoi(answer.substr(9, 3).c_str()) : 0;
}

// The server thread works through a flood of requests, each answered and pushed, while another
// thread pushes too: stop() ends it all, later calls do nothing, and no handler runs after it.
TEST_F(TestServerStop, ATcpServerStopsWhileItServesAFloodAndAnotherThreadPushes) {
    TcpServer server(host);
    std::atomic<int> served{0};
    server.on(9000001, [&](TcpServer& s, int session, const MessageVO& req) {
        ++served;
        s.send(session, TcpServer::replyTo(req));
        s.push(TcpServer::replyTo(req, 2));
    });
    asio::io_context io;
    asio::ip::tcp::socket client(io);
    client.connect({asio::ip::make_address(host), static_cast<asio::ip::port_type>(server.port())});
    MessageVO request;
    request.action = 9000001;
    request.phase = 1;
    // Far more than one read of the server's: stop() comes while the rest still waits to be served.
    std::string flood;
    for (int i = 0; i < 50'000; ++i)
        flood += ProtoBytes::ProtoToBytes(request, true);
    asio::write(client, asio::buffer(flood));
    std::array<char, 4> head{};
    asio::read(client, asio::buffer(head));  // the server thread is inside the flood now
    const int session = server.sessions().at(0);

    std::atomic<bool> done{false};
    std::atomic<int> pushes{0};
    std::thread pusher([&] {
        MessageVO m;
        m.action = 8000002;
        while (!done) {
            server.push(m);
            ++pushes;
        }
    });
    ASSERT_TRUE(pumpUntil([&] { return pushes > 0; }));
    server.stop();
    const int servedAtStop = served;
    const std::size_t receivedAtStop = server.receivedCount();

    EXPECT_FALSE(server.send(session, TcpServer::replyTo(request)));
    EXPECT_TRUE(server.sessions().empty());
    const asio::error_code ec = readToEnd(client);
    EXPECT_TRUE(ec == asio::error::eof || ec == asio::error::connection_reset) << ec.message();
    done = true;
    pusher.join();
    EXPECT_EQ(served, servedAtStop);
    EXPECT_EQ(server.receivedCount(), receivedAtStop);
    server.stop();  // again: nothing left to do
}

// Two callers stop the server while a handler is still running: neither returns before it has.
TEST_F(TestServerStop, AnHttpServerStopWaitsForTheHandlerInFlightWhoeverCallsIt) {
    HttpServer server(host, 0);
    std::atomic<bool> entered{false}, secondCalling{false}, secondReturned{false}, returned{false};
    server.onPath("/slow", [&](const HttpRequest&) {
        entered = true;
        while (!secondCalling)
            std::this_thread::yield();
        // Long enough for a stop() that does not wait to be seen returning.
        for (int i = 0; i < 200'000 && !secondReturned; ++i)
            std::this_thread::yield();
        returned = true;
        return HttpAnswer::raw("slow", 200, "text/plain");
    });
    server.onPath("/held", [](const HttpRequest&) { return HttpAnswer::raw("held").heldUntil("never"); });
    int heldStatus = 0;
    std::thread heldClient([&] { heldStatus = httpGet(host, server.port(), "/held"); });
    ASSERT_TRUE(pumpUntil([&] { return server.heldCount() == 1; }));
    int slowStatus = 0;
    std::thread slowClient([&] { slowStatus = httpGet(host, server.port(), "/slow"); });
    ASSERT_TRUE(pumpUntil([&] { return entered.load(); }));

    std::thread first([&] { server.stop(); });
    // The held answer goes once the first stop() is under way.
    ASSERT_TRUE(pumpUntil([&] { return server.heldCount() == 0; }));
    secondCalling = true;
    server.stop();
    secondReturned = true;
    EXPECT_TRUE(returned);
    first.join();
    slowClient.join();
    heldClient.join();
    EXPECT_EQ(heldStatus, 503);
    EXPECT_EQ(slowStatus, 200);
}

}  // namespace
