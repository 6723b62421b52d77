/*
 * Drives the client's socket layer against real loopback servers: framing, routing by game id and
 * action, reconnecting, sending without a connection, and handler bookkeeping. A Recorder
 * registers handlers and notes what each delivery carried together with the engine time and frame
 * at that moment. Network threads hand their results over through a queue, so nothing reaches a
 * Recorder until the test pumps frames. Pumping leaves the engine clock where it is; only
 * advance() moves it, which lets the tests check the reconnect timing closely.
 */
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Hex.h"
#include "NetFixture.h"
#include "core/TimeUtil.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "net/NetConst.h"
#include "net/NetQueue.h"
#include "net/SocketClient.h"
#include "net/SocketConnection.h"
#include "net/SocketManager.h"
#include "testserver/TcpServer.h"

using testserver::TcpServer;

namespace {

struct Seen {
    std::string key;
    int action = 0;
    int phase = 0;
    std::vector<std::int32_t> ints;
    double at = 0;  // engine time
    std::int64_t frame = 0;
    std::int64_t serverTime = 0;  // the server clock as the handler saw it
};

// Records what arrives under the handler keys of one game id.
class Recorder {
public:
    // The handlers capture this object, so the destructor has to take them off again. Each one
    // copies its key, which shows later under which registration a message arrived.
    Recorder(int gameid, std::vector<int> actions) {
        for (int a : actions) {
            std::string key = NetConst::getHandId(gameid, a);
            SocketManager::Instance()->AddHandler(
                key, NetHandler(this, "rec", [this, key](const MessageVO* m, int action) {
                    Seen s{key,
                           action,
                           m->phase,
                           m->data ? m->data->intValues : std::vector<std::int32_t>{},
                           engine::Time::unscaledTime(),
                           engine::Time::frameCount(),
                           TimeUtil::Instance()->ServerTime()};
                    seen.push_back(std::move(s));
                }));
            keys_.push_back(key);
        }
    }
    ~Recorder() {
        // Uses Existing() and checks for null, so a missing manager is left alone. Removal matches
        // on the owner and the tag "rec", so the empty function passed here is never called.
        if (SocketManager* sm = SocketManager::Existing())
            for (const auto& key : keys_)
                sm->RemoveHandler(key, NetHandler(this, "rec", [](const MessageVO*, int) {}));
    }
    int count(int action) const {
        int n = 0;
        for (const auto& s : seen)
            n += s.action == action;
        return n;
    }
    std::vector<int> actions() const {
        std::vector<int> out;
        for (const auto& s : seen)
            out.push_back(s.action);
        return out;
    }
    std::vector<Seen> of(int action) const {
        std::vector<Seen> out;
        for (const auto& s : seen)
            if (s.action == action) out.push_back(s);
        return out;
    }
    std::vector<Seen> seen;

private:
    std::vector<std::string> keys_;
};

ParamVO ints(std::vector<std::int32_t> v) {
    ParamVO p;
    p.intValues = std::move(v);
    return p;
}

class SocketTransport : public NetTest {
protected:
    SocketManager* sm() { return SocketManager::Instance(); }

    // Connects `gameid` and waits for its -1000 and for the server to have taken the connection.
    void connect(Recorder& rec, const TcpServer& server, int gameid) {
        // Both counts are taken before connecting, so an earlier connect of the same recorder
        // cannot satisfy the wait. The two sides learn of the connection independently, which is
        // why both are awaited.
        const int before = rec.count(NetConst::OnConnect);
        const int accepted = server.acceptedCount();
        sm()->connectServer(host, server.port(), gameid);
        ASSERT_TRUE(pumpUntil(
            [&] { return rec.count(NetConst::OnConnect) > before && server.acceptedCount() > accepted; }));
    }
};

TEST_F(SocketTransport, RepliesReachTheHandlerOfTheirGameIdAndAction) {
    TcpServer game(host), lobby(host);
    NetConst::token = "tok";
    NetConst::clientNumId = "c-7";
    for (TcpServer* s : {&game, &lobby}) {
        s->on(9000000, [](TcpServer& server, int session, const MessageVO& req) {
            MessageVO r = TcpServer::replyTo(req, 2);
            // A fixed time that the handler should later see as the server clock.
            r.sendAt = 1'700'000'000'123;
            // The first value proves that the request was read, 5 giving 50; the second tells
            // which server answered, so a port of 45123 would give 123.
            r.data = ints({req.data->intValues.at(0) * 10, static_cast<std::int32_t>(server.port() % 1000)});
            server.send(session, r);
        });
    }
    // Both listen for the same actions, so only the game id in the key keeps the two streams
    // apart.
    Recorder g12(12, {NetConst::OnConnect, 9000000}), g7(7, {NetConst::OnConnect, 9000000});
    connect(g12, game, 12);
    connect(g7, lobby, 7);

    EXPECT_TRUE(sm()->SendMessage(12, 9000000, ints({5})));
    EXPECT_TRUE(sm()->SendMessage(7, 9000000, ints({6})));
    ASSERT_TRUE(pumpUntil([&] { return g12.count(9000000) == 1 && g7.count(9000000) == 1; }));

    // Copies, because of() returns a temporary vector.
    const Seen a = g12.of(9000000).at(0), b = g7.of(9000000).at(0);
    EXPECT_EQ(a.key, "12.9000000");
    EXPECT_EQ(a.phase, 2);
    EXPECT_EQ(a.ints, (std::vector<std::int32_t>{50, game.port() % 1000}));
    EXPECT_EQ(b.ints, (std::vector<std::int32_t>{60, lobby.port() % 1000}));
    // The server clock was set from the reply before its handler ran.
    EXPECT_EQ(a.serverTime, 1'700'000'000'123);

    // What the server got: the request envelope, framed big-endian by the client.
    const auto got = game.received().at(0).message;
    EXPECT_EQ(got.action, 9000000);
    EXPECT_EQ(got.phase, 1);
    EXPECT_EQ(got.token, "tok");
    EXPECT_EQ(got.clientNumId, "c-7");
    EXPECT_EQ(got.data->intValues, std::vector<std::int32_t>{5});
}

TEST_F(SocketTransport, PushesAndManyRepliesArriveInOrder) {
    TcpServer server(host);
    // The login reply and both pushes are written inside one handler call, which fixes their order
    // on the wire ahead of the replies to later requests.
    server.on(NetConst::Socket_Login, [](TcpServer& s, int session, const MessageVO& req) {
        s.send(session, TcpServer::replyTo(req));
        MessageVO push;
        push.action = NetConst::MODEL_LOGON_2_HALL_SYN_ADD_POINTS;
        push.data = ints({1});
        s.send(session, push);
        push.data = ints({2});
        s.send(session, push);
    });
    server.on(9000001, [](TcpServer& s, int session, const MessageVO& req) {
        MessageVO r = TcpServer::replyTo(req);
        r.data = req.data;
        s.send(session, r);
    });
    Recorder rec(3, {NetConst::OnConnect, NetConst::Socket_Login, NetConst::MODEL_LOGON_2_HALL_SYN_ADD_POINTS,
                     9000001});
    connect(rec, server, 3);

    ASSERT_TRUE(sm()->SendMessage(3, NetConst::Socket_Login));
    constexpr int kCount = 2000;
    for (int i = 0; i < kCount; ++i)
        ASSERT_TRUE(sm()->SendMessage(3, 9000001, ints({i})));
    // Waiting for the last kind of reply is enough: the login reply and the pushes were sent
    // earlier on the same connection.
    ASSERT_TRUE(pumpUntil([&] { return rec.count(9000001) == kCount; }));

    const auto order = rec.actions();
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 4),
              (std::vector<int>{NetConst::OnConnect, NetConst::Socket_Login, 8000002, 8000002}));
    const auto pushes = rec.of(8000002);
    EXPECT_EQ(pushes.at(0).ints, std::vector<std::int32_t>{1});
    EXPECT_EQ(pushes.at(1).ints, std::vector<std::int32_t>{2});
    const auto replies = rec.of(9000001);
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(replies[i].ints, std::vector<std::int32_t>{i}) << i;
    // Written back to back, the requests reached the server whole and in order.
    EXPECT_EQ(server.badFrameCount(), 0);
    const auto sent = server.received();
    // The login request comes first, which gives 2001 messages and shifts request i to index i +
    // 1.
    ASSERT_EQ(sent.size(), static_cast<size_t>(kCount + 1));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(sent[i + 1].message.data->intValues.at(0), i);

    // Two frames in one write reach their handlers in the same frame; a frame split inside its
    // length prefix is delivered once, after its last byte.
    MessageVO a;
    a.action = 8000002;
    a.data = ints({10});
    MessageVO b = a;
    b.data = ints({11});
    const int session = server.sessions().at(0);
    server.sendRaw(session, TcpServer::frame(a) + TcpServer::frame(b));
    // Two pushes from the login handler plus the two frames just written make four.
    ASSERT_TRUE(pumpUntil([&] { return rec.count(8000002) == 4; }));
    EXPECT_EQ(rec.of(8000002)[2].frame, rec.of(8000002)[3].frame);

    const std::string split = TcpServer::frame(b);
    server.sendRaw(session, split.substr(0, 2));
    // Gives the client ample time to act on the two bytes it has; the count must stay at four.
    pumpFrames(2000);
    EXPECT_EQ(rec.count(8000002), 4);
    server.sendRaw(session, split.substr(2));
    ASSERT_TRUE(pumpUntil([&] { return rec.count(8000002) == 5; }));
    // Keeps pumping after the delivery so that a second one would show up.
    pumpFrames(200);
    EXPECT_EQ(rec.count(8000002), 5);
}

TEST_F(SocketTransport, ReconnectAttemptsAreSpacedByTheEngineClockAndEndInOneClose) {
    TcpServer server(host);
    Recorder rec(12, {NetConst::OnConnect, NetConst::OnClose, NetConst::OnReConnect});
    // Taken before connecting. The clock stands still while the connection comes up, so this is
    // also when the first attempt began.
    const double t0 = engine::Time::unscaledTime();
    connect(rec, server, 12);
    SocketClient* client = sm()->client(12);
    ASSERT_NE(client, nullptr);

    engine::Engine::advance(1.0);
    // Accepting stops before the sessions are closed, so no reconnect can slip in between.
    server.stopAccepting();
    server.closeAll();
    // Lost 1 s after the attempt began: the next one waits for the rest of the 5 s.
    ASSERT_TRUE(pumpUntil([&] { return client->reconnectAt().has_value(); }));
    EXPECT_NEAR(*client->reconnectAt(), t0 + 5.0, 1e-6);

    for (int attempt = 1; attempt <= 6; ++attempt) {
        SCOPED_TRACE(attempt);
        const double due = *client->reconnectAt();
        // Stops 0.05 s short of the due time and then steps 0.05 s past it. With an attempt begun
        // at 0 and due at 5, the clock goes to 4.95, where nothing may happen yet, and then to
        // 5.05, where the attempt must have started.
        engine::Engine::advance(due - engine::Time::unscaledTime() - 0.05);
        EXPECT_EQ(rec.count(NetConst::OnReConnect), attempt - 1);
        engine::Engine::advance(0.1);
        ASSERT_EQ(rec.count(NetConst::OnReConnect), attempt);
        // Counts the attempts since the last successful connect; a success sets it back to 0.
        EXPECT_EQ(client->closetime, attempt);
        // The attempt is refused; the loss arms the next one, or ends it all after the sixth.
        if (attempt < 6) {
            ASSERT_TRUE(pumpUntil([&] { return client->reconnectAt().has_value(); }));
        } else {
            ASSERT_TRUE(pumpUntil([&] { return rec.count(NetConst::OnClose) == 1; }));
        }
    }
    const auto attempts = rec.of(NetConst::OnReConnect);
    for (size_t i = 1; i < attempts.size(); ++i) {
        EXPECT_GE(attempts[i].at - attempts[i - 1].at, 5.0 - 1e-6);
        // The slack above 5 s covers the 0.1 s step that carries the clock over the due time.
        EXPECT_LE(attempts[i].at - attempts[i - 1].at, 5.0 + 0.1);
    }
    EXPECT_EQ(rec.of(NetConst::OnClose).at(0).key, "12.-2000");

    // Long enough for twelve more attempts at 5 s apart, had any been armed.
    engine::Engine::advance(60.0);
    pumpFrames(100);
    EXPECT_EQ(rec.count(NetConst::OnReConnect), 6);
    EXPECT_EQ(rec.count(NetConst::OnClose), 1);
    EXPECT_FALSE(client->connecting());
    EXPECT_FALSE(client->reconnectAt().has_value());
    // Only the very first connection was accepted; the six attempts were all refused.
    EXPECT_EQ(server.acceptedCount(), 1);
}

TEST_F(SocketTransport, ASuccessfulReconnectReportsTheAttemptThenTheConnect) {
    TcpServer server(host);
    Recorder rec(12, {NetConst::OnConnect, NetConst::OnClose, NetConst::OnReConnect});
    connect(rec, server, 12);
    SocketClient* client = sm()->client(12);

    // Connected long ago: the attempt starts at once, without the clock moving.
    engine::Engine::advance(10.0);
    const double lostAt = engine::Time::unscaledTime();
    server.closeAll();
    ASSERT_TRUE(
        pumpUntil([&] { return rec.count(NetConst::OnConnect) == 2 && server.acceptedCount() == 2; }));
    EXPECT_EQ(rec.actions(), (std::vector<int>{-1000, -3000, -1000}));
    // An exact comparison works because pumping does not move the clock.
    EXPECT_EQ(rec.of(NetConst::OnReConnect).at(0).at, lostAt);
    EXPECT_EQ(rec.of(NetConst::OnReConnect).at(0).key, "12.-3000");
    EXPECT_EQ(client->closetime, 0);
    EXPECT_TRUE(client->connected());

    // Lost again right away: this time it waits for the 5 s since the last attempt began.
    server.closeAll();
    ASSERT_TRUE(pumpUntil([&] { return client->reconnectAt().has_value(); }));
    // The last attempt began at lostAt, so 4.9 s is still too early and the further 0.2 s reaches
    // 5.1.
    engine::Engine::advance(4.9);
    EXPECT_EQ(rec.count(NetConst::OnReConnect), 1);
    engine::Engine::advance(0.2);
    ASSERT_TRUE(
        pumpUntil([&] { return rec.count(NetConst::OnConnect) == 3 && server.acceptedCount() == 3; }));
    EXPECT_EQ(rec.actions(), (std::vector<int>{-1000, -3000, -1000, -3000, -1000}));
    EXPECT_EQ(server.acceptedCount(), 3);
    EXPECT_TRUE(sm()->SendMessage(12, 9000000));
}

TEST_F(SocketTransport, BadInboundFramesCloseTheConnectionAsAnIoFailure) {
    // Set before any connection is made; the fixture erases it afterwards.
    engine::Settings::set("SocketMaxFrameBytes", "1024");
    struct Case {
        const char* name;
        std::string bytes;
        const char* logged;
    };
    // Lengths from the server are read low byte first. The first prefix is therefore -1, the
    // second 0x0401 or 1025, one more than the limit, and the third 3, which matches the three
    // body bytes after it.
    const Case cases[] = {
        {"negative length", hexBytes("ff ff ff ff 00"), "is negative"},
        {"length above the bound", hexBytes("01 04 00 00") + std::string(100, 'x'),
         "exceeds the limit of 1024"},
        {"body that does not decode", hexBytes("03 00 00 00 ff ff ff"), "decode error"},
    };
    TcpServer server(host);
    int gameid = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game id for each case, 21 to 23, keeps its handler keys and client apart from
        // those of the case before.
        ++gameid;
        Recorder rec(gameid, {NetConst::OnConnect, NetConst::OnReConnect, 8000003});
        connect(rec, server, gameid);
        SocketClient* client = sm()->client(gameid);
        MessageVO good;
        good.action = 8000003;
        // A good frame before the bad one in the same write is still delivered.
        ASSERT_FALSE(server.sessions().empty());
        // The newest session is the one that was just connected.
        server.sendRaw(server.sessions().back(), TcpServer::frame(good) + c.bytes);
        // No engine time has passed since the connect, so the loss arms a wait instead of an
        // immediate attempt.
        ASSERT_TRUE(pumpUntil([&] { return client->reconnectAt().has_value(); }));
        EXPECT_EQ(rec.count(8000003), 1);
        EXPECT_FALSE(client->connected());
        EXPECT_TRUE(logged(c.logged));
        // And the connection goes on as after any loss.
        const int accepted = server.acceptedCount();
        // Just past the 5 s between attempts.
        engine::Engine::advance(5.1);
        ASSERT_TRUE(pumpUntil(
            [&] { return rec.count(NetConst::OnConnect) == 2 && server.acceptedCount() > accepted; }));
        EXPECT_EQ(rec.count(NetConst::OnReConnect), 1);
        // Ends this case's client, so that it does not reconnect during the next case.
        sm()->serverRemove(gameid);
    }
}

TEST_F(SocketTransport, SendingWithoutAnOpenConnectionIsReportedToTheCaller) {
    // No connection was ever made for this id; the send returns false.
    EXPECT_FALSE(sm()->SendMessage(99, 9000000));

    // Nothing listens there: the connection never comes up.
    int closedPort = 0;
    {
        // Binds a port and gives it up at the end of the block, which yields a number where
        // connecting is refused.
        TcpServer gone(host);
        closedPort = gone.port();
    }
    sm()->connectServer(host, closedPort, 5);
    // The client exists by now but has not connected, so the result is false here too, and a log
    // line tells why.
    EXPECT_FALSE(sm()->SendMessage(5, 9000000));
    EXPECT_TRUE(logged("client.connected----->>false"));
}

TEST_F(SocketTransport, ReplacingAConnectionCancelsTheOldOnesReconnect) {
    int closedPort = 0;
    {
        TcpServer gone(host);
        closedPort = gone.port();
    }
    TcpServer server(host);
    Recorder rec(12, {NetConst::OnConnect, NetConst::OnClose, NetConst::OnReConnect});
    sm()->connectServer(host, closedPort, 12);
    SocketClient* old = sm()->client(12);
    // The first attempt has failed and a retry is armed; that retry is what the replacement has to
    // cancel.
    ASSERT_TRUE(pumpUntil([&] { return old->reconnectAt().has_value(); }));

    connect(rec, server, 12);
    // A retry still armed would fall due within 5 s and show as -3000, because old and new
    // connection share the game id and thus the recorder's keys.
    engine::Engine::advance(30.0);
    pumpFrames(100);
    EXPECT_EQ(rec.actions(), std::vector<int>{NetConst::OnConnect});
    EXPECT_EQ(server.acceptedCount(), 1);

    // A removed connection reports nothing more, its server's close included.
    sm()->serverRemove(12);
    // Both the close and the time that follows must leave the record as it was.
    server.closeAll();
    engine::Engine::advance(30.0);
    pumpFrames(100);
    EXPECT_EQ(rec.actions(), std::vector<int>{NetConst::OnConnect});
}

// What a tool waiting for a quiet wire relies on: quiet only once the connect and every reply have
// been handled by the client, never while a request is still in the server's hands, and nothing
// left over from a connection that went.
TEST_F(SocketTransport, TheTrafficRecordIsQuietOnlyOnceBothSidesHaveHandledEverything) {
    TcpServer server(host);
    // Lets the held request go, at the latest before the server stops (which waits for its handler).
    struct Release {
        // Declared before the future, which is made from it during initialization.
        std::promise<void> promise;
        std::shared_future<void> released = promise.get_future().share();
        bool done = false;
        void operator()() {
            // Setting a promise twice throws, so the flag lets the explicit call and the
            // destructor both run.
            if (!std::exchange(done, true)) promise.set_value();
        }
        // The object is declared after the server and is therefore destroyed before it, so a
        // failed assertion cannot leave the handler blocked while the server waits for it.
        ~Release() { (*this)(); }
    } release;
    server.on(9000000, [](TcpServer& s, int session, const MessageVO& req) {
        s.send(session, TcpServer::replyTo(req));
    });
    // Holds its own copy of the shared future and blocks until the test releases it.
    server.on(9000001, [released = release.released](TcpServer& s, int session, const MessageVO& req) {
        released.wait();
        s.send(session, TcpServer::replyTo(req));
    });
    // The client's share counts as handled once the hand-over queue is empty.
    auto quiet = [&] {
        const SocketConnection::Traffic c = SocketConnection::openTraffic(host, server.port());
        const TcpServer::Traffic s = server.traffic();
        // Each direction has to balance. The count of connecting sockets is needed because before
        // a connect completes the totals can match with nothing sent.
        return NetQueue::size() == 0 && c.connecting == 0 && c.written == s.read && s.written == c.read;
    };
    Recorder rec(12, {NetConst::OnConnect, 9000000, 9000001});

    sm()->connectServer(host, server.port(), 12);
    // No frame has been pumped yet, so the connect is either still under way or waiting in the
    // queue.
    EXPECT_FALSE(quiet());
    ASSERT_TRUE(pumpUntil(quiet));
    EXPECT_EQ(rec.count(NetConst::OnConnect), 1);

    ASSERT_TRUE(sm()->SendMessage(12, 9000000));
    // Holds however fast the server answers: until a frame is pumped, the reply can get no further
    // than the queue.
    EXPECT_FALSE(quiet());
    ASSERT_TRUE(pumpUntil(quiet));
    EXPECT_EQ(rec.count(9000000), 1);  // handled, not just read

    ASSERT_TRUE(sm()->SendMessage(12, 9000001));
    // The request has reached the server, whose handler now waits; the frames pumped next must not
    // make the wire look quiet.
    ASSERT_TRUE(pumpUntil([&] { return server.receivedCount() == 2; }));
    pumpFrames(500);
    EXPECT_FALSE(quiet());
    release();
    ASSERT_TRUE(pumpUntil(quiet));
    EXPECT_EQ(rec.count(9000001), 1);

    // A connection that went leaves nothing behind on either side, however it ended.
    const std::function<void()> endings[] = {
        [&] { server.closeAll(); },
        [&] { server.sendRaw(server.sessions().back(), std::string("\xf0\xff\xff\xff", 4)); },
    };
    for (const auto& end : endings) {
        // Each pass waits for a single reply, so the replies of the pass before must not count.
        rec.seen.clear();
        connect(rec, server, 12);
        ASSERT_TRUE(sm()->SendMessage(12, 9000000));
        ASSERT_TRUE(pumpUntil([&] { return rec.count(9000000) == 1; }));
        end();
        // Both sides have to notice the end before the totals are looked at.
        ASSERT_TRUE(pumpUntil([&] { return server.sessions().empty() && !sm()->client(12)->connected(); }));
        ASSERT_TRUE(pumpUntil(quiet));
        const SocketConnection::Traffic c = SocketConnection::openTraffic(host, server.port());
        // Totals that merely matched would satisfy quiet; zero shows that the ended connection no
        // longer counts.
        EXPECT_EQ(c.written + c.read, 0u);
        EXPECT_EQ(server.traffic().read + server.traffic().written, 0u);
    }
}

TEST_F(SocketTransport, HandlersUnderOneKeyRunInOrderAndAreRemovedOneByOne) {
    struct Owner {
        std::vector<std::string>* journal;
        void onReply(const MessageVO*, int action) { journal->push_back("member " + std::to_string(action)); }
    };
    std::vector<std::string> journal;
    Owner owner{&journal};
    // Compared by object and method, so an equal handler built later can remove it.
    const NetHandler member(&owner, &Owner::onReply);
    // A function cannot be compared, so the owner and the tag "k" identify this one.
    const NetHandler keyed(&owner, "k", [&](const MessageVO*, int) { journal.push_back("keyed"); });
    auto deliver = [&] {
        MessageVO m;
        m.action = 9000000;
        SocketManager::DispatchProto("12.9000000", m);
        pumpFrames(1);
    };
    sm()->AddHandler("12.9000000", member);
    sm()->AddHandler("12.9000000", keyed);
    // Adding an equal handler again is no replacement: it runs twice and has to be removed twice.
    sm()->AddHandler("12.9000000", member);
    deliver();
    EXPECT_EQ(journal, (std::vector<std::string>{"member 9000000", "keyed", "member 9000000"}));

    journal.clear();
    // Takes away one of the two equal entries; the other still runs in the delivery below.
    sm()->RemoveHandler("12.9000000", NetHandler(&owner, &Owner::onReply));
    sm()->RemoveHandler("12.9000000", NetHandler(&owner, "k", [](const MessageVO*, int) {}));
    deliver();
    EXPECT_EQ(journal, std::vector<std::string>{"member 9000000"});
    sm()->RemoveHandler("12.9000000", member);
    // Once its last handler is gone, the key no longer counts as handled.
    EXPECT_FALSE(sm()->HasHandle("12.9000000"));
}

TEST_F(SocketTransport, AHandlerThatThrowsEndsTheDrainAndTheRestWait) {
    std::vector<int> got;
    sm()->AddHandler("1.100", [&](const MessageVO*, int) {
        got.push_back(100);
        throw std::runtime_error("handler broke");
    });
    sm()->AddHandler("1.101", [&](const MessageVO*, int) { got.push_back(101); });
    MessageVO a, b;
    a.action = 100;
    b.action = 101;
    SocketManager::DispatchProto("1.100", a);
    SocketManager::DispatchProto("1.101", b);
    // Both messages are queued by now. The exception from the first ends this step's drain and is
    // logged, and the second stays queued.
    engine::Engine::step(0);
    EXPECT_EQ(got, std::vector<int>{100});
    EXPECT_TRUE(logged("handler broke"));
    engine::Engine::step(0);
    // The first message was not delivered again, so it had left the queue before its handler
    // threw.
    EXPECT_EQ(got, (std::vector<int>{100, 101}));
}

TEST_F(SocketTransport, HandlerKeysKeepTheSignOfTheCode) {
    // The minus sign keeps connection events such as -2000 under keys of their own, apart from
    // those of positive actions.
    EXPECT_EQ(NetConst::getHandId(12, -2000), "12.-2000");
    EXPECT_EQ(NetConst::getHandId(12, 9000000), "12.9000000");
    EXPECT_EQ(NetConst::getHandId(-1, 1), "-1.1");
}

}  // namespace
