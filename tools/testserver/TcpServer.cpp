#include "testserver/TcpServer.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

#include <array>
#include <chrono>
#include <deque>
#include <future>
#include <utility>

#include "wire/ProtoBytes.h"

namespace testserver {

namespace {

constexpr std::size_t kMaxFrame = 16u * 1024u * 1024u;

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

struct TcpServer::Session : std::enable_shared_from_this<TcpServer::Session> {
    Session(asio::io_context& io, int id) : socket(io), id(id) {}
    asio::ip::tcp::socket socket;
    int id;
    std::array<char, 65536> buffer{};
    std::string in;
    std::deque<std::string> out;
    bool writing = false;
    Traffic traffic;  // its part of the open sessions' figures
};

struct TcpServer::Impl {
    TcpServer& owner;
    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> work{asio::make_work_guard(io)};
    asio::ip::tcp::acceptor acceptor{io};
    asio::ip::tcp::endpoint endpoint;
    std::thread thread;

    mutable std::mutex mutex;  // what tests read and set while the server runs
    bool stopping = false;     // no call is posted to the server thread any more
    std::once_flag stopOnce;
    std::map<int, Handler> handlers;
    Handler any;
    std::vector<Received> received;
    int accepted = 0;
    int badFrames = 0;
    Traffic traffic;                                   // of the open sessions
    std::map<int, std::shared_ptr<Session>> sessions;  // server thread only
    std::vector<int> openIds;                          // a copy for the tests
    int nextId = 1;

    explicit Impl(TcpServer& o) : owner(o) {}

    // Runs `fn` on the server thread and waits for it (at once when already there). Once the server
    // stops, nothing would run it: the call does nothing and gives the empty result.
    template <class F>
    auto sync(F&& fn) -> decltype(fn()) {
        using R = decltype(fn());
        if (io.get_executor().running_in_this_thread()) return fn();
        // Held by the queued handler too: the caller may return as soon as the result is set.
        auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(fn));
        auto result = task->get_future();
        {
            // Posted under the lock: a call that got in before stop() is queued before the work guard
            // goes, so the server thread still runs it.
            std::lock_guard lock(mutex);
            if (stopping) return R();
            asio::post(io, [task] { (*task)(); });
        }
        return result.get();
    }

    bool isStopping() const {
        std::lock_guard lock(mutex);
        return stopping;
    }

    // Lets the server thread run out of work: the calls queued so far run, then everything is
    // closed, and no new accept or read starts once stopping is set.
    void shutdown() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        asio::post(io, [this] {
            asio::error_code ignored;
            acceptor.close(ignored);
            dropAll();
        });
        work.reset();
        if (thread.joinable()) thread.join();
    }

    void dropAll() {
        std::vector<int> ids;
        for (auto& [id, s] : sessions)
            ids.push_back(id);
        for (int id : ids)
            drop(id);
    }

    void listen() {
        acceptor.open(endpoint.protocol());
        acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen();
        endpoint = acceptor.local_endpoint();
        accept();
    }

    void accept() {
        acceptor.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
            if (ec || isStopping()) return;  // closed by stopAccepting or stop
            auto s = std::make_shared<Session>(io, nextId++);
            s->socket = std::move(socket);
            asio::error_code ignored;
            s->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
            sessions[s->id] = s;
            {
                std::lock_guard lock(mutex);
                ++accepted;
                openIds.push_back(s->id);
            }
            read(s);
            accept();
        });
    }

    void read(const std::shared_ptr<Session>& s) {
        s->socket.async_read_some(asio::buffer(s->buffer),
                                  [this, s](const asio::error_code& ec, std::size_t n) {
                                      if (ec || n == 0 || !sessions.count(s->id)) {
                                          drop(s->id);
                                          return;
                                      }
                                      s->in.append(s->buffer.data(), n);
                                      if (!cut(s)) return;
                                      read(s);
                                  });
    }

    // Cuts the client's big-endian frames; false when the session was dropped.
    bool cut(const std::shared_ptr<Session>& s) {
        std::size_t pos = 0;
        while (s->in.size() - pos >= 4) {
            const auto* p = reinterpret_cast<const unsigned char*>(s->in.data() + pos);
            const auto len =
                static_cast<std::int32_t>(std::uint32_t{p[0]} << 24U | std::uint32_t{p[1]} << 16U |
                                          std::uint32_t{p[2]} << 8U | std::uint32_t{p[3]});
            if (len < 0 || static_cast<std::size_t>(len) > kMaxFrame) {
                badFrame(s->id);
                return false;
            }
            if (s->in.size() - pos - 4 < static_cast<std::size_t>(len)) break;
            auto decoded = ProtoBytes::BytesToProto<MessageVO>(std::string_view(s->in).substr(pos + 4, len));
            pos += 4 + static_cast<std::size_t>(len);
            if (!decoded) {
                badFrame(s->id);
                return false;
            }
            Handler h;
            {
                std::lock_guard lock(mutex);
                if (stopping) return false;  // the rest is not served; stop closes the session
                received.push_back({s->id, *decoded});
                auto it = handlers.find(decoded->action);
                h = it != handlers.end() ? it->second : any;
            }
            if (h) h(owner, s->id, *decoded);
            if (!sessions.count(s->id)) return false;  // the handler closed it
            // Read once handled: whatever the handler answered is queued by now.
            count(*s, {.read = 4 + static_cast<std::uint64_t>(len)});
        }
        s->in.erase(0, pos);
        return true;
    }

    void badFrame(int id) {
        {
            std::lock_guard lock(mutex);
            ++badFrames;
        }
        drop(id);
    }

    void drop(int id) {
        auto it = sessions.find(id);
        if (it == sessions.end()) return;
        asio::error_code ignored;
        it->second->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        it->second->socket.close(ignored);
        const Traffic gone = it->second->traffic;
        sessions.erase(it);
        std::lock_guard lock(mutex);
        std::erase(openIds, id);
        traffic.read -= gone.read;
        traffic.written -= gone.written;
    }

    // Server thread, for an open session.
    void count(Session& s, Traffic more) {
        s.traffic.read += more.read;
        s.traffic.written += more.written;
        std::lock_guard lock(mutex);
        traffic.read += more.read;
        traffic.written += more.written;
    }

    bool write(int id, std::string bytes) {
        auto it = sessions.find(id);
        if (it == sessions.end()) return false;
        auto s = it->second;
        // Counted when queued: a reply waiting for its write is traffic too.
        count(*s, {.written = bytes.size()});
        s->out.push_back(std::move(bytes));
        if (!s->writing) writeNext(s);
        return true;
    }

    void writeNext(const std::shared_ptr<Session>& s) {
        s->writing = true;
        asio::async_write(s->socket, asio::buffer(s->out.front()),
                          [this, s](const asio::error_code& ec, std::size_t) {
                              s->writing = false;
                              if (ec) {
                                  s->out.clear();
                                  return;
                              }
                              s->out.pop_front();
                              if (!s->out.empty()) writeNext(s);
                          });
    }
};

TcpServer::TcpServer(const std::string& host, int port) : host_(host), impl_(std::make_unique<Impl>(*this)) {
    impl_->endpoint = {asio::ip::make_address(host), static_cast<asio::ip::port_type>(port)};
    impl_->listen();
    port_ = impl_->endpoint.port();
    impl_->thread = std::thread([this] { impl_->io.run(); });
}

TcpServer::~TcpServer() {
    stop();
}

void TcpServer::stop() {
    // A second caller waits until the first is done.
    std::call_once(impl_->stopOnce, [this] { impl_->shutdown(); });
}

void TcpServer::on(int action, Handler handler) {
    std::lock_guard lock(impl_->mutex);
    if (handler) {
        impl_->handlers[action] = std::move(handler);
    } else {
        impl_->handlers.erase(action);
    }
}

void TcpServer::onAny(Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->any = std::move(handler);
}

std::string TcpServer::frameBody(std::string_view body) {
    const auto n = static_cast<std::uint32_t>(body.size());
    std::string out{static_cast<char>(n), static_cast<char>(n >> 8U), static_cast<char>(n >> 16U),
                    static_cast<char>(n >> 24U)};
    out.append(body);
    return out;
}

std::string TcpServer::frame(const MessageVO& message) {
    return frameBody(ProtoBytes::ProtoToBytes(message, false));
}

MessageVO TcpServer::replyTo(const MessageVO& request, int phase) {
    MessageVO m;
    m.action = request.action;
    m.phase = phase;
    m.sendAt = nowMs();
    return m;
}

bool TcpServer::send(int session, const MessageVO& message) {
    return sendRaw(session, frame(message));
}

bool TcpServer::sendRaw(int session, std::string bytes) {
    return impl_->sync([&] { return impl_->write(session, std::move(bytes)); });
}

void TcpServer::push(const MessageVO& message) {
    const std::string bytes = frame(message);
    impl_->sync([&] {
        for (auto& [id, s] : impl_->sessions)
            impl_->write(id, bytes);
    });
}

void TcpServer::close(int session) {
    impl_->sync([&] { impl_->drop(session); });
}

void TcpServer::closeAll() {
    impl_->sync([&] { impl_->dropAll(); });
}

void TcpServer::stopAccepting() {
    impl_->sync([&] {
        asio::error_code ignored;
        impl_->acceptor.close(ignored);
    });
}

void TcpServer::startAccepting() {
    impl_->sync([&] {
        if (!impl_->acceptor.is_open() && !impl_->isStopping()) impl_->listen();
    });
}

int TcpServer::acceptedCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->accepted;
}

std::vector<int> TcpServer::sessions() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->openIds;
}

std::vector<TcpServer::Received> TcpServer::received() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

std::size_t TcpServer::receivedCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received.size();
}

int TcpServer::badFrameCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->badFrames;
}

TcpServer::Traffic TcpServer::traffic() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->traffic;
}

}  // namespace testserver
