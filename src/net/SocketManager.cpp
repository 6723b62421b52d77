/*
 * Keeps one SocketClient per game id and routes what the clients receive to handlers filed under
 * string keys. Received messages may arrive on any thread: DispatchProto and DispatchProtos wrap
 * them as NetQueue tasks, and each task looks up the live manager when it runs and calls
 * deliverReceived on it. Local connection events skip the queue and go straight to deliver. Both
 * paths end there, and deliver calls handlers only while this manager is the registered one, so
 * Init must have run first.
 */
#include "net/SocketManager.h"

#include <algorithm>
#include <utility>

#include "core/TimeUtil.h"
#include "engine/Debug.h"
#include "engine/Time.h"
#include "net/NetConst.h"
#include "net/NetQueue.h"
#include "net/SocketClient.h"
#include "net/SocketIo.h"

// Defined here, where SocketIo is a complete type; the header only forward-declares it, and a
// unique_ptr member needs the full type to destroy what it holds.
SocketManager::SocketManager() = default;

SocketManager::~SocketManager() {
    // Connections first: their sockets belong to the I/O context.
    socketDic.clear();
    io_.reset();
    // Another manager may have run Init since; its registration must survive this one's end.
    if (existing_ == this) existing_ = nullptr;
}

void SocketManager::Awake() {
    ScriptBehaviour::Awake();
    Init();
}

// Starts empty: handlers added before this call are lost, and clients still in the map are dropped
// without their OnRemove.
void SocketManager::Init() {
    handlerDic.clear();
    socketDic.clear();
    NetQueue::install();
    existing_ = this;
}

SocketManager* SocketManager::Existing() {
    return existing_;
}

void SocketManager::connectServer(const std::string& host, int port, int gameid) {
    // The old client gets its OnRemove before the new one exists, so the two never share the map
    // entry.
    serverRemove(gameid);
    // Created on the first connect and then kept for later ones; the client is built on this
    // SocketIo, so it must exist first.
    if (!io_) io_ = std::make_unique<SocketIo>();
    auto client = std::make_shared<SocketClient>(*io_);
    client->OnRegister();
    // Filed before ConnectServer, so a look-up by game id made during that call already finds the
    // new client.
    socketDic[gameid] = client;
    client->ConnectServer(host, port, gameid);
}

void SocketManager::serverRemove(int gameid) {
    auto it = socketDic.find(gameid);
    if (it == socketDic.end()) return;
    // The entry goes before OnRemove runs, so code called from there may look up or reconnect the
    // same id without touching this iterator. The local pointer keeps the client alive through the
    // call.
    std::shared_ptr<SocketClient> client = std::move(it->second);
    socketDic.erase(it);
    client->OnRemove();
}

void SocketManager::removeAll() {
    // The map is emptied first, so the loop does not walk a container that an OnRemove may change.
    auto all = std::exchange(socketDic, {});
    for (auto& [id, client] : all)
        client->OnRemove();
}

bool SocketManager::SendMessage(int gameid, int action, std::optional<ParamVO> vo) {
    auto it = socketDic.find(gameid);
    if (it == socketDic.end()) return false;
    return it->second->SendMessage(NetConst::request(action, std::move(vo)));
}

void SocketManager::AddHandler(const std::string& key, NetHandler handler) {
    if (!handler) return;
    auto& list = handlerDic[key];
    // Handlers of proxies and mediators that went without unsubscribing.
    std::erase_if(list, [](const NetHandler& h) { return h.expired(); });
    list.push_back(std::move(handler));
}

bool SocketManager::HasHandle(const std::string& key) const {
    auto it = handlerDic.find(key);
    return it != handlerDic.end() && std::any_of(it->second.begin(), it->second.end(),
                                                 [](const NetHandler& h) { return !h.expired(); });
}

void SocketManager::RemoveHandler(const std::string& key, const NetHandler& handler) {
    auto it = handlerDic.find(key);
    if (it == handlerDic.end()) return;
    auto& list = it->second;
    auto found = std::find(list.rbegin(), list.rend(), handler);
    // A reverse iterator's base() lies one element after it, hence the next(). For [A, B, A] and
    // handler A, found is the last A and the erase hits index 2, leaving [A, B].
    if (found != list.rend()) list.erase(std::next(found).base());
    if (list.empty()) handlerDic.erase(it);
}

void SocketManager::RemoveHandler(const std::string& key) {
    handlerDic.erase(key);
}

void SocketManager::OnConnect(int gameid) {
    localEvent(gameid, NetConst::OnConnect, "======connected========");
}

void SocketManager::OnDisConnect(int gameid) {
    localEvent(gameid, NetConst::OnClose, "======disconnected========");
}

void SocketManager::OnReConnect(int gameid) {
    localEvent(gameid, NetConst::OnReConnect, "======reconnected========");
}

// Only the action is filled in, and fromWire is false, so the event's default sendAt does not move
// the server clock. The handlers have run by the time this returns.
void SocketManager::localEvent(int gameid, int code, const char* logLine) {
    engine::Debug::Log(logLine);
    MessageVO event;
    event.action = code;
    deliver(NetConst::getHandId(gameid, code), event, false);
}

namespace {

// Owns its key and message, since it outlives the caller. The manager is looked up when the task
// runs, not when it is posted; without one the message is dropped.
NetQueue::Task deliveryOf(std::string key, MessageVO message) {
    return [key = std::move(key), message = std::move(message)] {
        if (SocketManager* sm = SocketManager::Existing()) sm->deliverReceived(key, message);
    };
}

}  // namespace

void SocketManager::DispatchProto(std::string key, MessageVO message) {
    NetQueue::post(deliveryOf(std::move(key), std::move(message)));
}

void SocketManager::DispatchProtos(std::vector<std::pair<std::string, MessageVO>> messages) {
    std::vector<NetQueue::Task> tasks;
    tasks.reserve(messages.size());
    for (auto& [key, message] : messages)
        tasks.push_back(deliveryOf(std::move(key), std::move(message)));
    // One post for the whole batch, in the order received.
    NetQueue::post(std::move(tasks));
}

void SocketManager::deliverReceived(const std::string& key, const MessageVO& message) {
    deliver(key, message, true);
}

void SocketManager::deliver(const std::string& key, const MessageVO& message, bool fromWire) {
    // Comes before the handler look-up, so a message nobody listens to still sets the clock.
    if (fromWire) {
        if (TimeUtil* clock = TimeUtil::Instance()) clock->setServerTime(message.sendAt);
    }
    auto it = handlerDic.find(key);
    if (it == handlerDic.end()) return;
    // A snapshot: a handler may add or remove handlers, this key's included.
    const std::vector<NetHandler> handlers = it->second;
    for (const NetHandler& h : handlers) {
        // One removed by an earlier handler may already be gone with its owner; so may the manager.
        if (existing_ != this) return;
        // The live list is checked again before each call. If A and B are subscribed and A removes
        // B, B is skipped; a handler that A adds is not in the snapshot and first hears the next
        // message.
        auto now = handlerDic.find(key);
        if (now == handlerDic.end()) return;
        if (std::find(now->second.begin(), now->second.end(), h) == now->second.end()) continue;
        // The pointer is good only during the call; a handler that needs the message later must
        // copy it.
        h(&message, message.action);
    }
}

SocketClient* SocketManager::client(int gameid) const {
    auto it = socketDic.find(gameid);
    return it == socketDic.end() ? nullptr : it->second.get();
}

void SocketManager::Update() {
    if (socketDic.empty()) return;
    const double now = engine::Time::unscaledTime();
    // Shared copies, because a reconnect step may add or remove connections. They also keep each
    // client alive until its turn is over.
    std::vector<std::shared_ptr<SocketClient>> clients;
    clients.reserve(socketDic.size());
    for (auto& [id, c] : socketDic)
        clients.push_back(c);
    for (auto& c : clients) {
        // Caught per client, so one failure does not cost the others their step this frame.
        try {
            c->updateReconnect(now);
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("socket handler failed: ") + e.what());
        }
    }
}

// Unlike the destructor, this gives each client its OnRemove. existing_ is cleared last, so local
// events raised meanwhile still reach their handlers.
void SocketManager::CSOnDestroy() {
    removeAll();
    io_.reset();
    if (existing_ == this) existing_ = nullptr;
}
