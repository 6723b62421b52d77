#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "wire/MessageVO.h"

namespace testserver {

// A lobby or game server on loopback, speaking the socket framing: frames from the client are a
// 4-byte big-endian length and an encoded MessageVO, frames to it a 4-byte little-endian length and
// the body. Requests go to the handler registered for their action; handlers run on the server's
// own thread and may reply at once, later (send from anywhere), push, close, or send broken bytes.
// Every control call is done when it returns (it runs on the server thread and waits for it).
class TcpServer {
public:
    // The server, the session the request came on, and the request.
    using Handler = std::function<void(TcpServer& server, int session, const MessageVO& request)>;
    struct Received {
        int session = 0;
        MessageVO message;
    };
    // The traffic of the sessions still open; a session leaves it once the server has seen it close.
    struct Traffic {
        std::uint64_t read = 0;     // bytes of the frames whose handler has run
        std::uint64_t written = 0;  // bytes queued to be sent
    };

    // Listens on host:port (0: an ephemeral port). Throws std::system_error when it cannot bind.
    explicit TcpServer(const std::string& host = "127.0.0.1", int port = 0);
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    const std::string& host() const { return host_; }
    int port() const { return port_; }

    // The handler of `action` (replacing an earlier one); an empty handler removes it.
    void on(int action, Handler handler);
    // The handler of every action that has none of its own. Without one such requests get no answer.
    void onAny(Handler handler);

    // A frame as the server sends it: little-endian length, then the encoded message or the bytes.
    static std::string frame(const MessageVO& message);
    static std::string frameBody(std::string_view body);
    // The reply to `request`: its action, the given phase, sendAt = now (ms since the epoch).
    static MessageVO replyTo(const MessageVO& request, int phase = 0);

    // To one open session: false when it is not open.
    bool send(int session, const MessageVO& message);
    bool sendRaw(int session, std::string bytes);
    // To every open session.
    void push(const MessageVO& message);
    void close(int session);
    void closeAll();
    // Closes the listening socket (connects are refused) / opens it again on the same port.
    void stopAccepting();
    void startAccepting();
    // Closes everything and ends the server thread once the handler running now (if any) returns; no
    // handler runs after it, and later calls do nothing (send gives false). Not from a handler.
    void stop();

    int acceptedCount() const;
    std::vector<int> sessions() const;
    std::vector<Received> received() const;
    std::size_t receivedCount() const;
    // Connections dropped by the server because their bytes could not be read as frames.
    int badFrameCount() const;
    Traffic traffic() const;

private:
    struct Impl;
    struct Session;
    std::string host_;
    int port_ = 0;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testserver
