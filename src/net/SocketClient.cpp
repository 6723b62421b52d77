/*
 * Runs one server connection from the main thread: each connect replaces the SocketConnection
 * under a new attempt number, and the events of the I/O thread return through NetQueue carrying
 * that number, so those of an older socket are ignored. A loss leads to an immediate retry, to one
 * armed for updateReconnect, or to the final close report through SocketManager. A shared_ptr must
 * own the client before it connects, because the events find it through weak_from_this.
 */
#include "net/SocketClient.h"

#include <utility>

#include "engine/Debug.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "net/NetConst.h"
#include "net/NetQueue.h"
#include "net/SocketConnection.h"
#include "net/SocketIo.h"
#include "net/SocketManager.h"
#include "wire/FrameCutter.h"
#include "wire/ProtoBytes.h"

namespace {

std::size_t maxFrameBytes() {
    const int v =
        engine::Settings::getInt("SocketMaxFrameBytes", static_cast<int>(net::kDefaultMaxFrameBytes));
    // A zero or negative setting falls back to the default; cast directly, -1 would become an
    // enormous limit.
    return v > 0 ? static_cast<std::size_t>(v) : net::kDefaultMaxFrameBytes;
}

}  // namespace

SocketClient::SocketClient(SocketIo& io) : io_(io) {}

SocketClient::~SocketClient() {
    if (conn_) conn_->close();
}

void SocketClient::OnRegister() {
    isRemove = false;
}

bool SocketClient::connecting() const {
    // The connection can close on the I/O thread before its loss is taken off the queue, so conn_
    // alone does not prove that an attempt is running.
    return conn_ && !connected_ && !conn_->closed();
}

void SocketClient::ConnectServer(const std::string& host, int port, int id) {
    if (isRemove) return;
    gameid = id;
    // On a reconnect `host` refers to net_host itself, so this is a harmless self-assignment.
    net_host = host;
    net_port = port;
    Close();  // a new socket never continues a frame begun on an older one
    lastDateTime = engine::Time::unscaledTime();

    const std::uint64_t attempt = ++attempt_;
    std::weak_ptr<SocketClient> self = weak_from_this();
    SocketConnection::Events events;
    // These run on the I/O thread: they only hand over to the main thread.
    events.connected = [self, attempt] {
        NetQueue::post([self, attempt] {
            if (auto c = self.lock()) c->OnConnect(attempt);
        });
    };
    events.messages = [self, attempt, game = id](std::vector<MessageVO> messages) {
        std::vector<NetQueue::Task> tasks;
        tasks.reserve(messages.size());
        for (MessageVO& m : messages) {
            // The key uses the captured id, since gameid belongs to the main thread and may change
            // meanwhile.
            tasks.push_back([self, attempt, key = NetConst::getHandId(game, m.action), m = std::move(m)] {
                // Removed or replaced since the read: its messages go with it.
                auto c = self.lock();
                if (!c || c->isRemove || attempt != c->attempt_) return;
                if (auto* sm = SocketManager::Existing()) sm->deliverReceived(key, m);
            });
        }
        NetQueue::post(std::move(tasks));
    };
    events.lost = [self, attempt](std::string why) {
        NetQueue::post([self, attempt, why = std::move(why)] {
            if (auto c = self.lock()) c->OnDisconnected(DisType::Exception, why, attempt);
        });
    };
    conn_ = std::make_shared<SocketConnection>(io_.context(), maxFrameBytes(), std::move(events));
    conn_->start(net_host, net_port);
}

void SocketClient::Close() {
    if (conn_) {
        conn_->close();
        conn_.reset();
    }
    connected_ = false;
}

bool SocketClient::SendMessage(const MessageVO& message) {
    if (!conn_ || !connected_) {
        engine::Debug::LogError("client.connected----->>false");
        return false;
    }
    conn_->write(ProtoBytes::ProtoToBytes(message, true));
    return true;
}

void SocketClient::OnRemove() {
    isRemove = true;
    Close();
    reconnectAt_.reset();
}

void SocketClient::OnConnect(std::uint64_t attempt) {
    if (isRemove || attempt != attempt_ || !conn_) return;  // a late completion of an older socket
    connected_ = true;
    closetime = 0;
    if (auto* sm = SocketManager::Existing()) sm->OnConnect(gameid);
}

// Example with the defaults: an attempt started at 100 s and lost at 103 s is retried from 105 s
// on, one lost at 108 s at once. After six retries without a connect closetime is 6, and the next
// loss is reported as final.
void SocketClient::OnDisconnected(DisType, const std::string& msg, std::uint64_t attempt) {
    if (isRemove || attempt != attempt_) return;
    engine::Debug::Log("socket " + net_host + ":" + std::to_string(net_port) + " lost: " + msg);
    Close();
    if (closetime < maxClosetime) {
        reconnectAt_.reset();
        const double elapsed = engine::Time::unscaledTime() - lastDateTime;
        if (elapsed > reConnectDelay) {
            reConnectedToServer();
        } else {
            reconnectAt_ = lastDateTime + reConnectDelay;
        }
        return;
    }
    engine::Debug::Log("socket " + net_host + ":" + std::to_string(net_port) + "closed");
    if (auto* sm = SocketManager::Existing()) sm->OnDisConnect(gameid);
}

void SocketClient::updateReconnect(double now) {
    if (!reconnectAt_ || isRemove || now < *reconnectAt_) return;
    // Disarmed first, so one due time starts one attempt.
    reconnectAt_.reset();
    reConnectedToServer();
}

void SocketClient::reConnectedToServer() {
    // ConnectServer does not touch the count; a successful OnConnect sets it back to zero.
    closetime += 1;
    ConnectServer(net_host, net_port, gameid);
    // Reported after the attempt has started and before its outcome can be taken off the queue,
    // so a successful reconnect always reads -3000 then -1000.
    if (auto* sm = SocketManager::Existing()) sm->OnReConnect(gameid);
}
