/*
 * Drives one TCP connection: resolve, connect, then a chain of reads that turns frames into
 * messages and a chain of writes that sends one frame at a time. start, write and close post their
 * socket work to the I/O context, and the pending handlers hold a shared_ptr, so one must own the
 * connection before start. Whichever of fail and close sets closed_ first decides the ending. The
 * traffic figures live in a separate record under its own mutex, readable from other threads.
 */
#include "net/SocketConnection.h"

#include <asio/connect.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

#include <mutex>
#include <regex>
#include <utility>

#include "engine/Debug.h"
#include "wire/ProtoBytes.h"

namespace {

// A dotted IPv4 address anywhere in the host text: the host is then used as the address itself.
bool IsIPAddress(const std::string& host) {
    static const std::regex dotted(R"(\b\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}\b)");
    return std::regex_search(host, dotted);
}

// Opens an IPv6 socket once and keeps the answer for the process; success does not show that an
// IPv6 route exists.
bool OSSupportsIPv6() {
    static const bool supported = [] {
        asio::io_context io;
        asio::ip::tcp::socket s(io);
        asio::error_code ec;
        s.open(asio::ip::tcp::v6(), ec);
        return !ec;
    }();
    return supported;
}

}  // namespace

// One connection's figures, in the record from start() until it leaves.
struct SocketConnection::Share : std::enable_shared_from_this<Share> {
    struct Record {
        std::mutex mutex;  // guards every share's fields too
        std::vector<std::shared_ptr<Share>> open;
    };
    // Never destroyed: a connection may still leave it while the process ends.
    static Record& record() {
        static Record& r = *new Record;
        return r;
    }

    std::string host;
    int port = 0;
    Traffic own;
    // Final once set: enter and change then do nothing, so a late callback cannot bring a closed
    // connection back into the sums.
    bool left = false;

    void enter(const std::string& h, int p) {
        Record& r = record();
        std::lock_guard lock(r.mutex);
        if (left) return;
        host = h;
        port = p;
        own.connecting = 1;
        r.open.push_back(shared_from_this());
    }
    // Runs `f` under the record's mutex, so `f` must not call anything that takes it again.
    template <class F>
    void change(F&& f) {
        std::lock_guard lock(record().mutex);
        if (!left) f(own);
    }
    void leave() {
        Record& r = record();
        std::lock_guard lock(r.mutex);
        left = true;
        std::erase_if(r.open, [this](const auto& s) { return s.get() == this; });
    }
};

// Sums the open connections whose host text and port both match: two with 100 and 250 bytes read
// give 350. A name and its address count as different hosts.
SocketConnection::Traffic SocketConnection::openTraffic(const std::string& host, int port) {
    Share::Record& r = Share::record();
    std::lock_guard lock(r.mutex);
    Traffic sum;
    for (const auto& s : r.open) {
        if (s->host != host || s->port != port) continue;
        sum.written += s->own.written;
        sum.read += s->own.read;
        sum.connecting += s->own.connecting;
    }
    return sum;
}

SocketConnection::SocketConnection(asio::io_context& io, std::size_t maxFrameBytes, Events events)
    : io_(io),
      socket_(io),
      resolver_(io),
      events_(std::move(events)),
      cutter_(maxFrameBytes),
      share_(std::make_shared<Share>()) {}

SocketConnection::~SocketConnection() {
    // The record holds its own reference to the share, so the figures would stay counted without
    // this.
    share_->leave();
}

void SocketConnection::start(std::string host, int port) {
    share_->enter(host, port);
    asio::post(io_, [self = shared_from_this(), host = std::move(host), port]() mutable {
        self->host_ = std::move(host);
        self->port_ = port;
        self->begin();
    });
}

void SocketConnection::begin() {
    if (closed()) return;
    // Checked before the cast to port_type, which would wrap: 70000 would become 4464.
    if (port_ < 0 || port_ > 65535) {
        fail("port " + std::to_string(port_) + " is out of range");
        return;
    }
    if (IsIPAddress(host_)) {
        asio::error_code ec;
        const asio::ip::address address = asio::ip::make_address(host_, ec);
        if (ec) {
            fail("address " + host_ + " is not valid: " + ec.message());
            return;
        }
        connectTo({address, static_cast<asio::ip::port_type>(port_)});
        return;
    }
    resolver_.async_resolve(host_, std::to_string(port_),
                            [self = shared_from_this()](const asio::error_code& ec,
                                                        asio::ip::tcp::resolver::results_type results) {
                                // Cancelling the resolver still runs this handler, so a close
                                // during the lookup ends here.
                                if (self->closed()) return;
                                if (ec) engine::Debug::LogError("GetIPAddress error: " + ec.message());
                                // The last IPv6 address when the system has IPv6, else the last IPv4 one.
                                asio::ip::tcp::endpoint v6, v4;
                                bool haveV6 = false, haveV4 = false;
                                if (!ec) {
                                    for (const auto& entry : results) {
                                        const auto& ep = entry.endpoint();
                                        if (ep.address().is_v6()) {
                                            v6 = ep;
                                            haveV6 = true;
                                        } else {
                                            v4 = ep;
                                            haveV4 = true;
                                        }
                                    }
                                }
                                if (haveV6 && OSSupportsIPv6()) {
                                    self->connectTo(v6);
                                } else if (haveV4) {
                                    self->connectTo(v4);
                                } else {
                                    engine::Debug::LogError("Can't get IP address");
                                    self->fail("Can't get IP address");
                                }
                            });
}

void SocketConnection::connectTo(const asio::ip::tcp::endpoint& endpoint) {
    asio::error_code ec;
    socket_.open(endpoint.protocol(), ec);
    if (ec) {
        fail("cannot open a socket: " + ec.message());
        return;
    }
    socket_.async_connect(endpoint,
                          [self = shared_from_this()](const asio::error_code& e) { self->onConnected(e); });
}

void SocketConnection::onConnected(const asio::error_code& ec) {
    if (closed()) return;
    if (ec) {
        fail("connect failed: " + ec.message());
        return;
    }
    asio::error_code ignored;
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);  // small requests leave at once
    connected_ = true;
    // Starts a read only; its completion runs later on the I/O thread, so the connect is reported
    // ahead of the first messages.
    readNext();
    if (events_.connected) events_.connected();
    share_->change([](Traffic& t) { t.connecting = 0; });
    // Sends what was queued while the connect was pending; later frames are started by write() or
    // by the previous write's completion.
    if (!writes_.empty() && !writing_) writeNext();
}

void SocketConnection::readNext() {
    socket_.async_read_some(
        asio::buffer(buffer_),
        [self = shared_from_this()](const asio::error_code& ec, std::size_t n) { self->onRead(ec, n); });
}

void SocketConnection::onRead(const asio::error_code& ec, std::size_t n) {
    if (closed()) return;
    if (ec || n == 0) {
        fail(ec ? "read failed: " + ec.message() : std::string("closed by the server"));
        return;
    }
    // A read may end inside a frame, so the cutter keeps the remainder for the next one: two and a
    // half frames yield two messages now.
    cutter_.feed(std::string_view(buffer_.data(), n));
    std::vector<MessageVO> messages;
    auto deliver = [&] {
        if (!messages.empty() && !closed() && events_.messages) events_.messages(std::move(messages));
    };
    while (auto body = cutter_.next()) {
        auto decoded = ProtoBytes::BytesToProto<MessageVO>(*body);
        if (!decoded) {
            // The frames before it stand; the rest of the stream cannot be trusted: a read failure.
            deliver();
            engine::Debug::LogError("socket " + host_ + ":" + std::to_string(port_) +
                                    " decode error: " + decoded.error());
            fail("decode error: " + decoded.error());
            return;
        }
        messages.push_back(std::move(*decoded));
    }
    deliver();
    // Tested after the delivery, so complete frames ahead of the bad one arrive before the loss is
    // reported.
    if (cutter_.failed()) {
        engine::Debug::LogError("socket " + host_ + ":" + std::to_string(port_) +
                                " bad frame: " + cutter_.error());
        fail("bad frame: " + cutter_.error());
        return;
    }
    share_->change([n](Traffic& t) { t.read += n; });
    // Rearmed last, so one read is outstanding and buffer_ is not overwritten while its bytes are
    // in use.
    readNext();
}

void SocketConnection::write(std::string frame) {
    if (closed()) return;
    // Counted when queued rather than when written: a frame waiting for the I/O thread is traffic too.
    share_->change([n = frame.size()](Traffic& t) { t.written += n; });
    // Posted because writes_ belongs to the I/O thread; posting also keeps the frames in call
    // order.
    asio::post(io_, [self = shared_from_this(), frame = std::move(frame)]() mutable {
        if (self->closed()) return;
        self->writes_.push_back(std::move(frame));
        // Before the connect completes the frame waits; afterwards one write is in flight at a time.
        if (!self->writing_ && self->connected_) self->writeNext();
    });
}

// Needs a non-empty queue and no write in flight. The buffer refers to the front frame without
// copying it, so the frame stays queued until the write completes; appending others does not move
// it.
void SocketConnection::writeNext() {
    writing_ = true;
    asio::async_write(socket_, asio::buffer(writes_.front()),
                      [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
                          self->writing_ = false;
                          if (self->closed() || ec) {
                              // Dropped; a broken connection is reported by the read side.
                              self->writes_.clear();
                              return;
                          }
                          self->writes_.pop_front();
                          if (!self->writes_.empty()) self->writeNext();
                      });
}

// Runs on the I/O thread. The exchange lets one caller through, so a loss is reported at most
// once, and not when close() set the flag first.
void SocketConnection::fail(const std::string& why) {
    if (closed_.exchange(true, std::memory_order_acq_rel)) return;
    shutdown();
    if (events_.lost) events_.lost(why);
    share_->leave();
}

// Callable from the main thread: handlers that run later see the flag and return, while the socket
// itself is shut down on the I/O thread. The close raises no lost event of its own.
void SocketConnection::close() {
    share_->leave();
    if (closed_.exchange(true, std::memory_order_acq_rel)) return;
    asio::post(io_, [self = shared_from_this()] { self->shutdown(); });
}

// Cancelled operations still complete, and their handlers find closed_ set and stop. Errors are
// ignored because the socket is being given up anyway.
void SocketConnection::shutdown() {
    asio::error_code ignored;
    resolver_.cancel();
    if (socket_.is_open()) {
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }
    connected_ = false;
    if (!writing_) writes_.clear();  // an aborted write still refers to its frame until it completes
    cutter_.reset();
}
