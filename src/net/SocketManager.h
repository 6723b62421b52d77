#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Singleton.h"
#include "net/NetHandler.h"
#include "wire/MessageVO.h"

class SocketClient;
class SocketIo;

// The lobby and game server connections, one per game id, and the handlers of what they receive.
// Received messages and the local events -1000 (connected), -2000 (closed for good) and -3000
// (reconnect attempt started) reach the handlers under "<gameid>.<action>" on the main thread, in
// the order they happened. The server clock follows the `sendAt` of each received message.
class SocketManager : public Singleton<SocketManager> {
public:
    ENGINE_TYPE_NAME("SocketManager")

    SocketManager();
    ~SocketManager() override;

    // Handler key -> the callbacks under it, called in the order they were added.
    std::map<std::string, std::vector<NetHandler>> handlerDic;
    // Game id -> its connection.
    std::map<int, std::shared_ptr<SocketClient>> socketDic;
    // The lobby server's game id (set by the lobby connection).
    int hallId = 0;

    void Awake() override;
    void Init();

    // Replaces any connection of `gameid` with a new one to host:port.
    void connectServer(const std::string& host, int port, int gameid);
    void serverRemove(int gameid);
    void removeAll();
    // Sends a request envelope (phase 1, the login values, `vo` as given). False when there is no
    // connection for `gameid` or it is not up; the message is then dropped.
    bool SendMessage(int gameid, int action, std::optional<ParamVO> vo = std::nullopt);

    void AddHandler(const std::string& key, NetHandler handler);
    bool HasHandle(const std::string& key) const;
    // Removes the last subscription equal to `handler`; the key goes once nothing is left.
    void RemoveHandler(const std::string& key, const NetHandler& handler);
    void RemoveHandler(const std::string& key);

    // The local connection events of `gameid`, delivered to its handlers at once.
    void OnConnect(int gameid);
    void OnDisConnect(int gameid);
    void OnReConnect(int gameid);
    // Any thread: hands a received message to the main thread, to be delivered under `key`.
    static void DispatchProto(std::string key, MessageVO message);
    // Several at once (the frames of one read): they are delivered in the same drain.
    static void DispatchProtos(std::vector<std::pair<std::string, MessageVO>> messages);

    // Main thread: a received message taken off the hand-over queue.
    void deliverReceived(const std::string& key, const MessageVO& message);

    SocketClient* client(int gameid) const;
    // The live manager, or none; never makes one.
    static SocketManager* Existing();

    // Runs the reconnect timers; the transport's own per-frame work, never handed to a script.
    void Update() override;
    void CSOnDestroy() override;

private:
    void deliver(const std::string& key, const MessageVO& message, bool fromWire);
    void localEvent(int gameid, int code, const char* logLine);

    std::unique_ptr<SocketIo> io_;
    static inline SocketManager* existing_ = nullptr;
};
