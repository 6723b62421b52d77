// The round trip of one request through the socket manager to a loopback test server and back,
// against a raw TCP echo of the same bytes on the same machine.
//
//     bench_transport --benchmark_min_time=2

#include <benchmark/benchmark.h>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <array>
#include <memory>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "net/NetConst.h"
#include "net/SocketManager.h"
#include "testserver/TcpServer.h"
#include "wire/ProtoBytes.h"

namespace {

// The handler ids, the connection and the sent requests all have to use this same number, or the
// replies would not reach the handlers below.
constexpr int kGame = 12;

// Shared by both benchmarks, so the raw echo carries the same payload as the managed request.
ParamVO spinParams() {
    ParamVO p;
    p.longValues = {5000};
    return p;
}

void BM_SocketManagerRoundTrip(benchmark::State& state) {
    engine::Engine::reset();
    // Port 0 lets the system choose a free port, which is read back through server.port() when
    // connecting.
    testserver::TcpServer server("127.0.0.1", 0);
    // The reply carries the request's data back, so the payload crosses the connection in both
    // directions.
    server.on(NetConst::Slots_Spin_Normal, [](testserver::TcpServer& s, int session, const MessageVO& req) {
        MessageVO r = testserver::TcpServer::replyTo(req);
        r.data = req.data;
        s.send(session, r);
    });
    SocketManager* sm = SocketManager::Instance();
    bool connected = false;
    int replies = 0;
    // Registered before connecting, so the connect message has a handler when it arrives. The
    // handlers hold references to the local flag and counter, which must outlive any step that can
    // call them.
    sm->AddHandler(NetConst::getHandId(kGame, NetConst::OnConnect),
                   [&](const MessageVO*, int) { connected = true; });
    sm->AddHandler(NetConst::getHandId(kGame, NetConst::Slots_Spin_Normal),
                   [&](const MessageVO*, int) { ++replies; });
    sm->connectServer("127.0.0.1", server.port(), kGame);
    while (!connected)
        engine::Engine::step(0);

    const ParamVO params = spinParams();
    for (auto _ : state) {
        // One request is in flight at a time: the next is sent after the reply count has grown by
        // one, so an iteration measures latency rather than pipelined throughput.
        const int want = replies + 1;
        sm->SendMessage(kGame, NetConst::Slots_Spin_Normal, params);
        while (replies < want)
            engine::Engine::step(0);
    }
    engine::Engine::reset();
}
// Wall time is what counts here, since much of a round trip is spent outside the benchmark thread.
BENCHMARK(BM_SocketManagerRoundTrip)->UseRealTime();

// Echoes every byte back on its own thread, as the test server runs its sessions.
class EchoServer {
public:
    // The first accept is queued before the thread starts; with no work pending, io_.run() would
    // return at once.
    EchoServer() : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
        accept();
        thread_ = std::thread([this] { io_.run(); });
    }
    // Stopping the context makes run() return, so the join can finish before the members are
    // destroyed.
    ~EchoServer() {
        io_.stop();
        thread_.join();
    }
    int port() const { return acceptor_.local_endpoint().port(); }

private:
    // Each pending handler holds a shared pointer to its session, which keeps the socket and
    // buffer alive. On an error no new operation is started, the last pointer goes and the socket
    // closes. Reads and writes alternate, so buf is not refilled while it is being sent.
    struct Session : std::enable_shared_from_this<Session> {
        explicit Session(asio::ip::tcp::socket s) : socket(std::move(s)) {}
        asio::ip::tcp::socket socket;
        std::array<char, 65536> buf{};
        void read() {
            socket.async_read_some(asio::buffer(buf),
                                   [self = shared_from_this()](const asio::error_code& ec, std::size_t n) {
                                       if (ec) return;
                                       asio::async_write(self->socket, asio::buffer(self->buf.data(), n),
                                                         [self](const asio::error_code& e, std::size_t) {
                                                             if (!e) self->read();
                                                         });
                                   });
        }
    };
    // Queues itself again after each connection; an accept error ends the chain.
    void accept() {
        acceptor_.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket s) {
            if (ec) return;
            s.set_option(asio::ip::tcp::no_delay(true));
            std::make_shared<Session>(std::move(s))->read();
            accept();
        });
    }
    // Declared before the acceptor, which is built on it and must be destroyed first.
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    std::thread thread_;
};

void BM_RawTcpEcho(benchmark::State& state) {
    EchoServer echo;
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<asio::ip::port_type>(echo.port())});
    socket.set_option(asio::ip::tcp::no_delay(true));
    // The same bytes as the socket manager's request.
    const std::string frame =
        ProtoBytes::ProtoToBytes(NetConst::request(NetConst::Slots_Spin_Normal, spinParams()), true);
    // Sized to the frame, so the read returns once the whole echo is back, even if it arrives in
    // pieces.
    std::string back(frame.size(), '\0');
    for (auto _ : state) {
        asio::write(socket, asio::buffer(frame));
        asio::read(socket, asio::buffer(back));
    }
}
BENCHMARK(BM_RawTcpEcho)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
