#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "wire/MessageVO.h"

class SocketConnection;
class SocketIo;

// One server connection as the main thread sees it: where it goes, whether it is up, and the
// reconnect rule. After a loss it tries again at most `maxClosetime` times, the starts of two
// attempts at least `reConnectDelay` seconds of engine time apart; a successful connect resets the
// count; when the attempts are used up it reports the close (-2000) once and stays closed. The
// socket work itself runs on the I/O thread (SocketConnection).
class SocketClient : public std::enable_shared_from_this<SocketClient> {
public:
    enum class ADDRESSFAM { IPv4 = 0, IPv6 = 1 };
    enum class DisType { Exception = 0, Disconnect = 1 };

    explicit SocketClient(SocketIo& io);
    ~SocketClient();
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    int gameid = 0;
    std::string net_host;
    int net_port = 0;
    static constexpr int MAX_READ = 20480;
    int maxClosetime = 6;
    // Reconnect attempts since the last successful connect.
    int closetime = 0;
    float reConnectDelay = 5.0f;
    // When the last connect attempt started (engine seconds, unscaled).
    double lastDateTime = 0;
    bool isRemove = false;

    void OnRegister();
    void ConnectServer(const std::string& host, int port, int id);
    void Close();
    // Frames and queues the envelope. False (and logged) when the connection is not up: the
    // message is dropped.
    bool SendMessage(const MessageVO& message);
    void OnRemove();

    bool connected() const { return connected_; }
    // An attempt is under way (resolving or connecting).
    bool connecting() const;
    // Engine time of the armed reconnect, if one is waiting.
    std::optional<double> reconnectAt() const { return reconnectAt_; }

    // Main thread, once per frame: starts a reconnect that has come due.
    void updateReconnect(double now);

private:
    void OnConnect(std::uint64_t attempt);
    void OnDisconnected(DisType dis, const std::string& msg, std::uint64_t attempt);
    void reConnectedToServer();

    SocketIo& io_;
    std::shared_ptr<SocketConnection> conn_;
    std::uint64_t attempt_ = 0;
    bool connected_ = false;
    std::optional<double> reconnectAt_;
};
