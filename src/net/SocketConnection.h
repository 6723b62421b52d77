#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wire/FrameCutter.h"
#include "wire/MessageVO.h"

// One TCP connection attempt and, once connected, its socket: the I/O-thread half of a socket
// client. It resolves, connects, writes frames one after another from its queue (frames never
// interleave), keeps one read of at most 20480 bytes outstanding, cuts and decodes the frames and
// reports through its events, which run on the I/O thread. It reports `lost` at most once and
// nothing at all after close().
class SocketConnection : public std::enable_shared_from_this<SocketConnection> {
public:
    static constexpr std::size_t kReadSize = 20480;

    // A record of the open connections' traffic, e.g. for tools that wait until the wire is quiet.
    // A connection is in it from start() until it is closed, fails or goes. A figure moves only
    // after the event that goes with it has been reported, so one who also waits until the events'
    // hand-over to the main thread has drained sees everything that came handled.
    struct Traffic {
        std::uint64_t written = 0;  // bytes queued to be sent
        std::uint64_t read = 0;     // bytes read and reported
        int connecting = 0;         // connects whose outcome has not been reported yet
    };
    // The sum over the open connections started towards host:port (the host as given to start()).
    static Traffic openTraffic(const std::string& host, int port);

    struct Events {
        std::function<void()> connected;
        // The messages cut from one read, in order.
        std::function<void(std::vector<MessageVO> messages)> messages;
        std::function<void(std::string why)> lost;  // connect failed, peer closed, I/O error, bad frame
    };

    SocketConnection(asio::io_context& io, std::size_t maxFrameBytes, Events events);
    ~SocketConnection();

    // Any thread. Starts resolving (host names) and connecting.
    void start(std::string host, int port);
    // Any thread. Queues a whole frame; dropped once closed.
    void write(std::string frame);
    // Any thread. Closes the socket; from now on no event is reported.
    void close();
    bool closed() const { return closed_.load(std::memory_order_acquire); }

private:
    void begin();
    void connectTo(const asio::ip::tcp::endpoint& endpoint);
    void onConnected(const asio::error_code& ec);
    void readNext();
    void onRead(const asio::error_code& ec, std::size_t n);
    void writeNext();
    void fail(const std::string& why);
    void shutdown();
    struct Share;  // this connection's part of the record

    asio::io_context& io_;
    asio::ip::tcp::socket socket_;
    asio::ip::tcp::resolver resolver_;
    Events events_;
    std::string host_;
    int port_ = 0;
    std::array<char, kReadSize> buffer_{};
    net::FrameCutter cutter_;
    std::deque<std::string> writes_;
    bool writing_ = false;
    bool connected_ = false;
    std::atomic<bool> closed_{false};
    std::shared_ptr<Share> share_;
};
