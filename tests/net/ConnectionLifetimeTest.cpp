#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NetFixture.h"
#include "core/AbsractProxy.h"
#include "engine/Engine.h"
#include "net/HttpManager.h"
#include "net/NetAbsractMediator.h"
#include "net/NetConst.h"
#include "net/NetQueue.h"
#include "net/SocketManager.h"
#include "testserver/HttpServer.h"
#include "testserver/TcpServer.h"

using testserver::HttpAnswer;
using testserver::HttpServer;
using testserver::TcpServer;

namespace {

class ConnectionLifetime : public NetTest {
protected:
    SocketManager* sm() { return SocketManager::Instance(); }
};

// A handler that removes (and frees) another subscriber of the same key: the freed one must not be
// called for the message being delivered.
TEST_F(ConnectionLifetime, AHandlerRemovedByAnEarlierOneIsNotCalled) {
    struct Victim {
        std::vector<int>* calls;
        void on(const MessageVO*, int action) { calls->push_back(action); }
    };
    std::vector<int> victimCalls;
    auto victim = std::make_unique<Victim>(Victim{&victimCalls});
    const std::string key = "12.9000000";
    sm()->AddHandler(key, [&](const MessageVO*, int) {
        // As a mediator removal does: unsubscribe, then the object goes.
        sm()->RemoveHandler(key, NetHandler(victim.get(), &Victim::on));
        victim.reset();
    });
    sm()->AddHandler(key, NetHandler(victim.get(), &Victim::on));
    MessageVO m;
    m.action = 9000000;
    SocketManager::DispatchProto(key, m);
    pumpFrames(1);
    EXPECT_TRUE(victimCalls.empty());  // ASan: heap-use-after-free in Victim::on
}

// A network mediator that goes without being removed from the registry takes its subscriptions along.
TEST_F(ConnectionLifetime, ADestroyedNetworkMediatorHearsNothing) {
    struct Listener : NetAbsractMediator {
        int* heard;
        explicit Listener(int* h) : NetAbsractMediator("Listener"), heard(h) { gameId = 12; }
        std::vector<int> NetListNotificationInterests() override { return {9000000}; }
        void NetCompHandleNotification(const MessageVO*, int) override { ++*heard; }
    };
    int heard = 0;
    auto listener = std::make_unique<Listener>(&heard);
    listener->OnRegister();
    const std::string key = NetConst::getHandId(12, 9000000);
    ASSERT_TRUE(sm()->HasHandle(key));
    listener.reset();
    EXPECT_FALSE(sm()->HasHandle(key));
    MessageVO m;
    m.action = 9000000;
    SocketManager::DispatchProto(key, m);
    pumpFrames(1);
    EXPECT_EQ(heard, 0);
}

// A proxy that subscribes or asks and goes without unsubscribing, as the feature proxies do.
struct Asker : MVC::AbsractProxy {
    int* heard;
    explicit Asker(int* h) : AbsractProxy("Asker"), heard(h) {}
    void onReply(const MessageVO*, int) { ++*heard; }
};

TEST_F(ConnectionLifetime, ADestroyedProxysHandlerIsNotCalledAndNoLongerCounts) {
    int heard = 0, otherHeard = 0;
    auto gone = std::make_unique<Asker>(&heard);
    Asker other(&otherHeard);
    const std::string key = "12.9000000";
    sm()->AddHandler(key, NetHandler(gone.get(), &Asker::onReply));
    sm()->AddHandler(key, NetHandler(&other, &Asker::onReply));
    gone.reset();
    MessageVO m;
    m.action = 9000000;
    SocketManager::DispatchProto(key, m);
    pumpFrames(1);
    EXPECT_EQ(heard, 0);  // ASan: heap-use-after-free in Asker::onReply
    EXPECT_EQ(otherHeard, 1);

    // Once the live one unsubscribes, the key reads as unhandled, so a new proxy subscribes again.
    sm()->RemoveHandler(key, NetHandler(&other, &Asker::onReply));
    EXPECT_FALSE(sm()->HasHandle(key));
}

TEST_F(ConnectionLifetime, AReplyForADestroyedProxyReachesNobody) {
    HttpServer login(host, 5000);
    login.onEnvelope(NetConst::Http_Login,
                     [](const MessageVO& req) { return HttpAnswer::envelope(TcpServer::replyTo(req)); });
    HttpManager* http = HttpManager::Instance();
    int heard = 0, otherHeard = 0;
    auto gone = std::make_unique<Asker>(&heard);
    Asker other(&otherHeard);
    http->StartHttpSend(NetConst::Http_Login, std::nullopt, NetHandler(gone.get(), &Asker::onReply));
    http->StartHttpSend(NetConst::Http_Login, std::nullopt, NetHandler(&other, &Asker::onReply));
    gone.reset();
    ASSERT_TRUE(pumpUntil([&] { return http->pendingCount() == 0; }));
    EXPECT_EQ(heard, 0);  // ASan: heap-use-after-free in Asker::onReply
    EXPECT_EQ(otherHeard, 1);
}

// Messages of a connection that was removed (here by the handler of the first of them) are not
// delivered any more, like its connect and loss events.
TEST_F(ConnectionLifetime, ARemovedConnectionDeliversNoFurtherMessages) {
    TcpServer server(host);
    std::vector<int> got;
    bool up = false;
    sm()->AddHandler(NetConst::getHandId(12, NetConst::OnConnect), [&](const MessageVO*, int) { up = true; });
    sm()->AddHandler(NetConst::getHandId(12, 9000000), [&](const MessageVO* m, int) {
        got.push_back(m->data ? m->data->intValues.at(0) : -1);
        sm()->serverRemove(12);  // e.g. a refused login
    });
    server.on(9000000, [](TcpServer& s, int session, const MessageVO& req) {
        std::string bytes;
        for (int i = 1; i <= 3; ++i) {
            MessageVO r = TcpServer::replyTo(req, 2);
            ParamVO p;
            p.intValues = {i};
            r.data = p;
            bytes += TcpServer::frame(r);
        }
        s.sendRaw(session, bytes);  // one write: most likely one read on the client
    });
    sm()->connectServer(host, server.port(), 12);
    ASSERT_TRUE(pumpUntil([&] { return up; }));
    ASSERT_TRUE(sm()->SendMessage(12, 9000000));
    ASSERT_TRUE(pumpUntil([&] { return !got.empty(); }));
    pumpFrames(1000);
    EXPECT_EQ(got, std::vector<int>{1});
}

// A connection replaced for the same game id: what the old server sent before the switch must not
// reach the handlers as if the new server had sent it.
TEST_F(ConnectionLifetime, AReplacedConnectionsMessagesDoNotReachTheNewOne) {
    TcpServer oldServer(host), newServer(host);
    bool up = false;
    std::vector<int> got;
    sm()->AddHandler(NetConst::getHandId(12, NetConst::OnConnect), [&](const MessageVO*, int) { up = true; });
    sm()->AddHandler(NetConst::getHandId(12, 9000000), [&](const MessageVO*, int) { got.push_back(1); });
    sm()->connectServer(host, oldServer.port(), 12);
    ASSERT_TRUE(pumpUntil([&] { return up && oldServer.acceptedCount() == 1; }));
    MessageVO push;
    push.action = 9000000;
    oldServer.push(push);
    // Wait (without draining) until the push is on the hand-over queue.
    for (int i = 0; i < 3'000'000 && NetQueue::size() == 0; ++i)
        std::this_thread::yield();
    ASSERT_EQ(NetQueue::size(), 1u);
    sm()->connectServer(host, newServer.port(), 12);
    pumpFrames(10);
    EXPECT_TRUE(got.empty());
}

}  // namespace
