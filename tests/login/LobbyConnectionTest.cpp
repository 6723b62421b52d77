/*
 * Drives a full client against a scripted lobby server through refused, silent, broken and dropped
 * connections, and checks what the player sees, which sockets and heartbeats survive, and which
 * requests go out again. A test usually scripts the backend, boots the client and starts a login,
 * then waits for an outcome and reads the message boxes, notifications, log lines and request
 * counts the fixture has recorded. These records and counts build up over a test, so a test with
 * several rounds clears them or compares with a baseline. Engine time stands still while frames
 * are merely pumped, so a wait for a timeout or a reconnect has to advance the clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "LoginFixture.h"
#include "core/AppGlobal.h"
#include "engine/PlayerPrefs.h"
#include "match/MatchLobbyHandlers.h"
#include "net/LobbyChannel.h"
#include "net/NetErrorConst.h"
#include "player/UserTaskProxy.h"
#include "rewards/PushComp.h"
#include "script/State.h"

using testserver::LoginBackend;

namespace {

// The bare text is also what timeouts and a refusal after a reconnect show. A first login refused
// with a non-zero code gets " errorCode:N" added, so code 5 ends in " errorCode:5" while code 0
// adds nothing.
const std::string kDisconnected =
    "Hall Network disconnected, please come back later. For further assistance, please contact us.";

// Adds to the login fixture the waits and checks shared by the tests below. The helpers that
// return nothing use fatal assertions, and such a failure leaves just the helper: the test that
// called it runs on.
class LobbyConnection : public LoginRoad {
protected:
    // Until a message box shows or the player is in (or `seconds` of engine time pass).
    bool loginEnds(double seconds = 0) {
        // True means that the login ended, not that it succeeded, so callers still check
        // loggedIn() or the boxes. A box left from an earlier round ends the wait at once, which
        // is why rounds clear them first. Without seconds the clock stands still and no engine
        // timeout can fire; with seconds it moves in one-second frames.
        if (seconds <= 0) return pumpUntil([&] { return loggedIn() || !boxes.empty(); });
        return advanceUntil([&] { return loggedIn() || !boxes.empty(); }, seconds, 1.0f);
    }
    // The few frames let the logout finish before its result is read. The user record must be gone
    // as well as the login flag, and the login view must exist again and show the failure.
    void expectBackAtLoginPanel() {
        pumpFrames(5);
        EXPECT_FALSE(loggedIn());
        EXPECT_FALSE(user()->UserInfo);
        ASSERT_NE(scene()->loginView, nullptr);
        EXPECT_EQ(scene()->loginView->connectionText(), "Connection Failed");
    }
    // Sends a points push and waits until it is applied: whatever the lobby pushed before has been
    // handled by then.
    void pushAndDrain() {
        // One more than the present balance gives the wait a value it can't already see; with an
        // unchanged balance it would end before the push arrived. The other three amounts are sent
        // back as they are, so that just the points move.
        const std::int64_t points = user()->UserInfo->points + 1;
        backend->pushPoints(points, user()->UserInfo->jabe, user()->UserInfo->vipPoint,
                            user()->UserInfo->vip);
        ASSERT_TRUE(pumpUntil([&] { return user()->UserInfo->points == points; }));
    }
    static MessageVO pushOf(int action) {
        MessageVO m;
        m.action = action;
        return m;
    }
};

// A push handler for the length of a scope.
struct PushSubscription {
    // Keeps the action and handler because the destructor has to name the same pair to take the
    // subscription back.
    PushSubscription(int a, NetHandler h) : action(a), handler(std::move(h)) {
        LobbyChannel::AddPushHandler(action, handler);
    }
    ~PushSubscription() { LobbyChannel::RemovePushHandler(action, handler); }
    int action;
    NetHandler handler;
};

// Each round is a whole first login with another refusal. It must end in exactly one box, with no
// success notification, no lobby socket and no mission data request, and OK must lead back to a
// panel from which the next round can start.
TEST_F(LobbyConnection, ARefusedFirstLobbyLoginEndsInTheMessageAndTheWayBack) {
    struct Case {
        int phase;
        int code;
        std::string text;
    };
    // Phase and code go to the backend's refusal, the text is what the box must show. The third
    // case has code 0 and so expects the message without a suffix.
    const std::vector<Case> cases = {{3, 5, kDisconnected + " errorCode:5"},
                                     {0, 7, kDisconnected + " errorCode:7"},
                                     {1, 0, kDisconnected}};
    boot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        boxes.clear();
        notes.clear();
        backend->refuse(NetConst::Socket_Login, c.code, c.phase);
        scene()->loginView->DeviceLogin();
        ASSERT_TRUE(loginEnds());
        EXPECT_FALSE(loggedIn());
        EXPECT_FALSE(heard("HALL_LOGIN_SUCCEED"));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.back().text, c.text);
        // The refused socket is gone at once and no staged load started.
        EXPECT_EQ(SocketManager::Existing()->socketDic.count(LoginBackend::kLobbyGameId), 0u);
        EXPECT_EQ(backend->lobbyCount(NetConst::Task_Update_Info), 0);
        pressOk();
        expectBackAtLoginPanel();
    }
    // With the refusal lifted the same client must log in normally, which shows that three failed
    // rounds left nothing behind that blocks a login.
    backend->clearRule(NetConst::Socket_Login);
    boxes.clear();
    guestLogin();
}

// A login refused after a reconnect must take the tick subscription away along with the socket;
// otherwise the clock would go on driving a heartbeat for a connection that is gone.
TEST_F(LobbyConnection, ARefusalWhileLoggedInLeavesNoHeartbeatOnTheRemovedSocket) {
    boot();
    guestLogin();
    ASSERT_EQ(heartbeatSubscriptions(), 1);
    // The last argument limits the refusal to one login. Unlike a first login refused in phase 3,
    // this one is expected to show the message without its code 42.
    backend->refuse(NetConst::Socket_Login, 42, 3, {}, 1);
    backend->lobby().closeAll();
    // The socket reconnects by itself and logs in again; that login is refused.
    ASSERT_TRUE(advanceUntil([&] { return !boxes.empty(); }, 90));
    EXPECT_EQ(boxes.back().text, kDisconnected);
    EXPECT_EQ(heartbeatSubscriptions(), 0);
    EXPECT_EQ(SocketManager::Existing()->socketDic.count(LoginBackend::kLobbyGameId), 0u);
    // Whatever went out before the refusal has arrived after a while; nothing follows it.
    advanceUntil([] { return false; }, 20);
    const int heartbeats = backend->lobbyCount(NetConst::HEART_HALL);
    // Twenty seconds are longer than the 15 ticks between heartbeats, so a surviving subscription
    // would send at least one more and raise the count.
    advanceUntil([] { return false; }, 20);
    EXPECT_EQ(backend->lobbyCount(NetConst::HEART_HALL), heartbeats);
    pressOk();
    expectBackAtLoginPanel();
}

// A successful reconnect logs the socket in again but doesn't repeat the login's one-time work:
// the success notification and the mission data request both stay at one.
TEST_F(LobbyConnection, AReconnectOnlyRestartsTheOneHeartbeat) {
    boot();
    guestLogin();
    backend->lobby().closeAll();
    // The first of the two logins is the one guestLogin made, the second comes from the reconnect.
    ASSERT_TRUE(advanceUntil([&] { return backend->lobbyCount(NetConst::Socket_Login) == 2; }, 90));
    ASSERT_TRUE(pumpUntil([&] { return hall()->SocketConnectionState && heartbeatSubscriptions() == 1; }));
    // Extra frames without engine time give a second subscription or a repeated request the chance
    // to appear before the counts are checked.
    pumpFrames(200);
    EXPECT_EQ(heartbeatSubscriptions(), 1);
    EXPECT_EQ(heardCount("HALL_LOGIN_SUCCEED"), 1);
    EXPECT_EQ(backend->lobbyCount(NetConst::Task_Update_Info), 1);
    EXPECT_TRUE(boxes.empty());
    // Still one heartbeat per 15 ticks.
    const int before = backend->lobbyCount(NetConst::HEART_HALL);
    // About 31 seconds hold two intervals of 15, and a third beat may fall inside depending on
    // where the count stood at the start. Two subscriptions would send about four, which the upper
    // bound of three rejects.
    advanceUntil([] { return false; }, 31, 0.5f);
    ASSERT_TRUE(pumpUntil([&] { return backend->lobbyCount(NetConst::HEART_HALL) >= before + 2; }));
    EXPECT_LE(backend->lobbyCount(NetConst::HEART_HALL), before + 3);
}

// The script replaces the check with a counter, so the test sees when it would run without its
// effects. The login moves no engine time, so ticks count from 0: the beat goes out at tick 15 and
// the check runs at 15 + 58 + 1 = 74. The beats at 30, 45 and 60 don't start the count afresh, or
// the check would come later.
TEST_F(LobbyConnection, SixtySilentSecondsAfterAHeartbeatRunTheSilenceCheckOnceWhileFocused) {
    auto& lua = script::State::shared();
    ASSERT_TRUE(lua.run(R"(
        checks = 0
        hotfix("HallSocketHandlerProxy", "CheckNsetStateHandler", function(self) checks = checks + 1 end)
    )",
                        "=test")
                    .ok());
    auto checks = [&] { return lua.globals().get<int>("checks").value_or(-1); };
    boot();
    guestLogin();
    backend->silence(NetConst::HEART_HALL);
    runTicks(15);  // the heartbeat goes out and is not answered
    ASSERT_TRUE(pumpUntil([&] { return backend->lobbyCount(NetConst::HEART_HALL) == 1; }));
    runTicks(58);
    EXPECT_EQ(checks(), 0);
    runTicks(1);
    EXPECT_EQ(checks(), 1);
    // The count rests at -1 once the check has run, so a silent lobby doesn't trigger it again on
    // the following tick.
    EXPECT_EQ(hall()->NetMonitorCount, -1);
    // Counting waits for the next heartbeat (tick 75); in the background its check (tick 134)
    // stays quiet, and in the foreground again the next one (tick 194) runs.
    AppGlobal::Instance()->AppPause = true;
    // From tick 74 this leads to 149, past the quiet check at 134. Heartbeats go on in the
    // background: those at 15, 30 and so on up to 135 make nine, and the tenth would be due at
    // 150.
    runTicks(75);
    ASSERT_TRUE(pumpUntil([&] { return backend->lobbyCount(NetConst::HEART_HALL) == 9; }));
    EXPECT_EQ(checks(), 1);
    AppGlobal::Instance()->AppPause = false;
    // Reaches tick 193, one short of the check, so that the next single tick pins the moment down
    // exactly.
    runTicks(44);
    EXPECT_EQ(checks(), 1);
    runTicks(1);
    EXPECT_EQ(checks(), 2);
}

// Damaged or missing parts of the login reply must cost just an error line: the player still gets
// in and sees no box.
TEST_F(LobbyConnection, ALobbyLoginReplyMissingRecordsIsReportedAndTheLoginGoesOn) {
    struct Case {
        const char* name;
        std::function<void(MessageVO&)> edit;
        std::string report;
    };
    // Positions count from zero, so cutting a list down to one entry keeps position 0 and makes
    // position 1 the first one missing. The edits reach into the reply's records directly, which
    // needs the default reply to carry them.
    const std::vector<Case> cases = {
        {"no records at all", [](MessageVO& m) { m.data.reset(); }, "the reply carries no records"},
        {"no lobby record", [](MessageVO& m) { m.data->data.resize(1); },
         "no UserHallInfoVO at data position 1"},
        {"a broken lobby record", [](MessageVO& m) { m.data->data[1] = std::string("\x1a\x05\x08", 3); },
         "UserHallInfoVO at data position 1"},
        {"a broken game server", [](MessageVO& m) { m.data->data[2] = std::string("\x12\x09", 2); },
         "ServerInfoVO at data position 2"},
        {"short numbers", [](MessageVO& m) { m.data->longValues.resize(1); }, "no WeeklyRank at position 1"},
    };
    boot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The edit applies to a single reply. Logging out at the end of the round gives the next
        // case a fresh first login with its own edit.
        backend->editReply(NetConst::Socket_Login, c.edit, 1);
        scene()->loginView->DeviceLogin();
        ASSERT_TRUE(loginEnds());
        EXPECT_TRUE(loggedIn());
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(logged(c.report));
        mvc::Facade::Instance().SendNotification(AppMediator::LOGIN_OUT);
        pumpFrames(3);
        ASSERT_FALSE(loggedIn());
    }
}

// The edit has no limit, so the mission data stays empty however often it is asked for. Attempt 0
// is the original request and attempts 1 to 5 are the retries, each sent by the OK on the box
// before it, which makes six boxes and six requests.
TEST_F(LobbyConnection, MissingMissionDataIsRetriedFiveTimesThenLeadsBackToTheLogin) {
    backend->editReply(NetConst::Task_Update_Info, [](MessageVO& m) { m.data->data.clear(); });
    boot();
    scene()->loginView->DeviceLogin();
    for (int attempt = 0; attempt <= 5; ++attempt) {
        SCOPED_TRACE(attempt);
        // Boxes are not cleared here, so their number tells the attempt. Waiting for the exact
        // count makes sure that the OK pressed below belongs to the newest box.
        ASSERT_TRUE(pumpUntil([&] { return static_cast<int>(boxes.size()) == attempt + 1; }));
        EXPECT_EQ(boxes.back().text, "get mission data fail!");
        EXPECT_EQ(backend->lobbyCount(NetConst::Task_Update_Info), attempt + 1);
        pressOk();
    }
    // The sixth OK had no retry left: back to the login panel, with the reason in the log.
    expectBackAtLoginPanel();
    EXPECT_TRUE(logged("initialize data step 1 failed after 5 retries"));
    EXPECT_EQ(backend->lobbyCount(NetConst::Task_Update_Info), 6);
    EXPECT_FALSE(heard("HALL_LOGIN_SUCCEED"));
}

// The box offers two ways on: OK retries, as the test above shows, while closing gives the login
// up. Just the first reply is emptied, so the second login can succeed.
TEST_F(LobbyConnection, ClosingTheMissionDataBoxGivesTheLoginUpAndTheNextOneGoesOut) {
    backend->editReply(
        NetConst::Task_Update_Info, [](MessageVO& m) { m.data->data.clear(); }, 1);
    boot();
    scene()->loginView->DeviceLogin();
    ASSERT_TRUE(loginEnds());
    ASSERT_EQ(boxes.back().text, "get mission data fail!");
    ASSERT_TRUE(boxes.back().onClose);
    boxes.back().onClose();
    expectBackAtLoginPanel();
    boxes.clear();
    guestLogin();
    // One request from the login that was given up and one from the new login. A client that still
    // took the first for running would not have sent the second.
    EXPECT_EQ(backend->loginRequests(NetConst::Http_Login).size(), 2u);
}

TEST_F(LobbyConnection, AReconnectDuringTheStagedLoadAsksForTheLobbyDataAgain) {
    // The lobby drops the connection instead of answering the month card, asked on the first login.
    backend->closeOn(NetConst::USER_GET_MONTH_CARD_INFO, 1);
    boot();
    scene()->loginView->DeviceLogin();
    // The reconnect needs engine time, so this wait advances the clock, up to the limit the client
    // sets for a first login.
    ASSERT_TRUE(loginEnds(hall()->FIRST_LOGIN_TIME_LIMITED));
    // The box text is read only if the check fails, and then the wait above must have ended on a
    // box, so there is one to read.
    ASSERT_TRUE(loggedIn()) << boxes.back().text;
    // What went with the old connection was asked again on the new one.
    EXPECT_EQ(backend->lobbyCount(NetConst::Socket_Login), 2);
    EXPECT_EQ(backend->lobbyCount(NetConst::USER_GET_MONTH_CARD_INFO), 2);
    // These two come after the month card in the request order, so the first connection may have
    // closed before they arrived. Only a lower bound is certain, whereas the month card was
    // received once on each connection.
    EXPECT_GE(backend->lobbyCount(NetConst::GET_NO_MONEY_USER_INFO), 1);
    EXPECT_GE(backend->lobbyCount(NetConst::Task_Update_Info), 1);
    EXPECT_EQ(heardCount("HALL_LOGIN_SUCCEED"), 1);
}

// Two requests go unanswered in turn, the mission data and then the lobby login itself. Both must
// end in a box after the client's own wait, but the first can be retried with OK while the second
// leads back to the login panel.
TEST_F(LobbyConnection, ASilentLobbyNeverLeavesTheLoadWaitingWithoutAMessage) {
    boot();
    // The mission data never comes: after the wait it counts as missing, and a retry can succeed.
    backend->silence(NetConst::Task_Update_Info, 1);
    scene()->loginView->DeviceLogin();
    // Time passes only once the request is out.
    ASSERT_TRUE(pumpUntil([&] { return backend->lobbyCount(NetConst::Task_Update_Info) == 1; }));
    pumpFrames(100);
    ASSERT_TRUE(loginEnds(90));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "get mission data fail!");
    pressOk();
    // The first box is still in the list, so only a second one would mean that the retry failed
    // too.
    ASSERT_TRUE(pumpUntil([&] { return loggedIn() || boxes.size() > 1; }));
    EXPECT_TRUE(loggedIn()) << boxes.back().text;

    // The lobby login reply never comes: the disconnection message, whose OK logs out.
    mvc::Facade::Instance().SendNotification(AppMediator::LOGIN_OUT);
    pumpFrames(3);
    boxes.clear();
    backend->silence(NetConst::Socket_Login, 1);
    scene()->loginView->DeviceLogin();
    // The first half already logged in once, so the count of two marks the arrival of the new,
    // unanswered login.
    ASSERT_TRUE(pumpUntil([&] { return backend->lobbyCount(NetConst::Socket_Login) == 2; }));
    pumpFrames(100);
    ASSERT_TRUE(loginEnds(90));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, kDisconnected);
    EXPECT_FALSE(loggedIn());
    pressOk();
    expectBackAtLoginPanel();
}

// Covers a lobby that accepts connections but spoils each login. The client may reconnect within
// the time limit for a first login, and must then show one message and stop trying.
TEST_F(LobbyConnection, ALobbyThatNeverKeepsTheFirstLoginEndsItInTheMessage) {
    boot();
    using testserver::TcpServer;
    struct Case {
        const char* what;
        std::function<void(TcpServer&, int, const MessageVO&)> onLogin;
    };
    // The handlers stand in for the backend's usual answer to the lobby login. In the first case
    // the reply itself is good and the connection is lost right after it; in the others the client
    // can't read what it receives.
    const Case cases[] = {
        {"closes after every login reply",
         [this](TcpServer& s, int session, const MessageVO& req) {
             s.send(session, backend->defaultReply(req));
             s.close(session);
         }},
        {"answers garbage",
         [](TcpServer& s, int session, const MessageVO&) {
             s.sendRaw(session, TcpServer::frameBody("\xff\xff\xff"));
         }},
        {"announces an oversize frame",
         [](TcpServer& s, int session, const MessageVO&) {
             // The explicit length is needed because the literal starts with a zero byte: built
             // from a plain C string, the text would be empty and nothing would be sent.
             s.sendRaw(session, std::string("\x00\x00\x00\x7f", 4));
         }},
        {"announces a negative length",
         [](TcpServer& s, int session, const MessageVO&) {
             s.sendRaw(session, std::string("\xf0\xff\xff\xff", 4));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        backend->lobby().on(NetConst::Socket_Login, c.onLogin);
        // Login counts run on through the cases, so each case measures from its own starting
        // point.
        const int socketLoginsBefore = backend->lobbyCount(NetConst::Socket_Login);
        boxes.clear();
        scene()->loginView->DeviceLogin();
        ASSERT_TRUE(
            pumpUntil([&] { return backend->lobbyCount(NetConst::Socket_Login) > socketLoginsBefore; }));
        // The lobby is reconnected every few seconds, yet the first login as a whole runs out.
        ASSERT_TRUE(loginEnds(hall()->FIRST_LOGIN_TIME_LIMITED + 10));
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, kDisconnected);
        EXPECT_FALSE(loggedIn());
        EXPECT_TRUE(logged("hall login: not done in"));
        // Reconnects at least 5 s apart, within the bound only.
        EXPECT_LE(backend->lobbyCount(NetConst::Socket_Login) - socketLoginsBefore,
                  hall()->FIRST_LOGIN_TIME_LIMITED / 5 + 1);
        EXPECT_GT(backend->lobby().acceptedCount(), 2);
        pressOk();
        expectBackAtLoginPanel();
        // Nothing goes on behind the login panel: no lobby connection is made again.
        const auto connects = [&] {
            // Compares whole log lines. The log is not cleared between cases, so the test compares
            // the number at logout with the number 30 seconds later rather than expecting zero.
            const auto lines = logLines(engine::LogType::Log);
            return std::count(lines.begin(), lines.end(), "hall Connect");
        };
        const auto connectsAtLogout = connects();
        EXPECT_GT(connectsAtLogout, 2);  // the lobby was reconnected meanwhile
        // The wait is meant to run out. It looks for a lobby socket on each step for 30 seconds,
        // several times the 5-second spacing of reconnects, so a pending one would have come up by
        // then.
        EXPECT_FALSE(advanceUntil(
            [] { return SocketManager::Existing()->socketDic.count(LoginBackend::kLobbyGameId) > 0; }, 30,
            1.0f));
        EXPECT_EQ(connects(), connectsAtLogout);
        EXPECT_EQ(boxes.size(), 1u);
    }
}

// Follows one-shot callbacks from registration to reply, first with two waiting for the same
// action, then with refusals whose code may or may not lead to a box.
TEST_F(LobbyConnection, OneShotCallbacksRunOnceAndErrorsShowAfterThem) {
    boot();
    guestLogin();
    const std::string bannerKey =
        NetConst::getHandId(LoginBackend::kLobbyGameId, NetConst::ADVERTISEMENT_GETS);
    // The lobby asks for its banners as it opens: its own one-shot is answered first.
    advanceUntil(
        [&] {
            // Both conditions matter: the lobby's request has gone out and its callback has been
            // used up. While that callback still held the key, the ones registered below would not
            // be first in line.
            return backend->lobbyCount(NetConst::ADVERTISEMENT_GETS) > 0 &&
                   hall()->netCallBackDict.count(bannerKey) == 0;
        },
        3);
    const int bannerRequests = backend->lobbyCount(NetConst::ADVERTISEMENT_GETS);
    std::vector<std::string> calls;
    // Two registrations before the reply: only the first runs, and the key is cleared.
    hall()->AddHandler(NetConst::ADVERTISEMENT_GETS,
                       [&](const MessageVO*, int) { calls.push_back("first"); });
    hall()->AddHandler(NetConst::ADVERTISEMENT_GETS,
                       [&](const MessageVO*, int) { calls.push_back("second"); });
    hall()->SendMessage(NetConst::ADVERTISEMENT_GETS);
    ASSERT_TRUE(pumpUntil([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    EXPECT_EQ(hall()->netCallBackDict.count(bannerKey), 0u);
    EXPECT_EQ(backend->lobbyCount(NetConst::ADVERTISEMENT_GETS), bannerRequests + 1);

    // A refusal runs the callback, then shows the generic message; the relief refusal of the
    // offers shows nothing; a refusal nobody waits for is dropped.
    struct Case {
        int action;
        int code;
        bool callback;
        std::string text;
    };
    // The generic message puts the action number before the code, as in 2000036 and 55.
    // Buy_Coins_Root appears twice to show that the silence depends on the code and not on the
    // action.
    const std::vector<Case> cases = {
        {NetConst::ADVERTISEMENT_GETS, 55, true, "net action :2000036 error:55"},
        {NetConst::Buy_Coins_Root, NetErrorConst::USER_NO_MONEY_TIMES_ERR, true, ""},
        {NetConst::Buy_Coins_Root, 77, true, "net action :2000023 error:77"},
        // Its one-shot ran above; the lobby still listens on the key, so the reply does arrive.
        {NetConst::ADVERTISEMENT_GETS, 66, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        calls.clear();
        boxes.clear();
        backend->refuse(c.action, c.code, 3, {}, 1);
        // Notes inside the callback whether a box was already there. Together with the one box
        // expected afterwards this proves the order, which the final state alone could not show.
        bool boxBeforeCallback = false;
        if (c.callback) {
            // Captures locals of this round by reference, so the round must not end while the
            // callback is pending; the wait for calls below sees to that.
            hall()->AddHandler(c.action, [&](const MessageVO* m, int) {
                boxBeforeCallback = !boxes.empty();
                calls.push_back(std::to_string(m->errorCode));
            });
        }
        if (!c.callback) {
            ASSERT_TRUE(SocketManager::Existing()->HasHandle(
                NetConst::getHandId(LoginBackend::kLobbyGameId, c.action)));
        }
        const int before = backend->lobbyCount(c.action);
        hall()->SendMessage(c.action);
        ASSERT_TRUE(pumpUntil([&] { return backend->lobbyCount(c.action) > before; }));
        if (c.callback) {
            ASSERT_TRUE(pumpUntil([&] { return !calls.empty(); }));
        }
        // When no callback or no box is expected there is no event to wait for, so a fixed number
        // of frames gives a wrong one time to appear.
        pumpFrames(300);
        EXPECT_EQ(calls.size(), c.callback ? 1u : 0u);
        EXPECT_FALSE(boxBeforeCallback);
        if (c.text.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.text);
        }
    }
}

// The server sends new totals and the box shows the gain, worked out against the balance held
// before. The two ways of binding are tried in turn on the same login, each with a refusal, and
// the boxes are counted through from one to four.
TEST_F(LobbyConnection, BindingBonusBoxesShowWhatTheServerCredited) {
    boot();
    guestLogin();
    const std::int64_t points = user()->UserInfo->points;
    const std::int64_t jabe = user()->UserInfo->jabe;

    // The social binding reply of the lobby.
    MessageVO bound;
    bound.action = NetConst::FACE_BOOK_BIND;
    bound.data.emplace().longValues = {points + 250'000, jabe + 7};
    backend->send(bound);
    ASSERT_TRUE(pumpUntil([&] { return !boxes.empty(); }));
    ASSERT_TRUE(boxes.back().reward);
    EXPECT_EQ(boxes.back().points, 250'000);
    EXPECT_EQ(boxes.back().jades, 7);
    EXPECT_EQ(
        boxes.back().text,
        "Hey! Guest1001, there is the <b>facebook binding bonus</b> for you!\rCollect the bonus!\rShare the "
        "game wirth your friends and let them play with you!");
    EXPECT_EQ(user()->UserInfo->points, points + 250'000);
    EXPECT_TRUE(heard("FACEBOOK_BIND_SUCCESS"));

    MessageVO refused;
    refused.action = NetConst::FACE_BOOK_BIND;
    refused.errorCode = 12;
    backend->send(refused);
    ASSERT_TRUE(pumpUntil([&] { return boxes.size() == 2; }));
    EXPECT_EQ(boxes.back().text, "facebook bind fail:12");

    // The second-account binding over HTTP while logged in.
    const std::int64_t now = user()->UserInfo->points;
    backend->editReply(NetConst::USER_BINDING_VEXA, [&](MessageVO& m) {
        m.data->longValues = {now + 300'000, jabe + 7 + 9};
        m.data->strValues = {"rebound-token"};
    });
    // The first binding sent the same success notification, so without clearing it the check at
    // the end of this step would prove nothing.
    notes.clear();
    mvc::Facade::Instance().SendNotification(AppMediator::ON_VEXALOGIN,
                                             std::vector<std::string>{"open-9", "tk-9"});
    ASSERT_TRUE(pumpUntil([&] { return boxes.size() == 3; }));
    const auto binds = backend->loginRequests(NetConst::USER_BINDING_VEXA);
    ASSERT_EQ(binds.size(), 1u);
    // The request puts 1001 in front of the two strings that came with the notification, in their
    // order.
    EXPECT_EQ(binds[0].data->strValues, (std::vector<std::string>{"1001", "open-9", "tk-9"}));
    ASSERT_TRUE(boxes.back().reward);
    EXPECT_EQ(boxes.back().points, 300'000);
    EXPECT_EQ(boxes.back().jades, 9);
    EXPECT_EQ(user()->loginType, LoginType::phone);
    EXPECT_EQ(engine::PlayerPrefs::GetString(AppConst::QVD_TOKEN), "rebound-token");
    EXPECT_TRUE(heard("FACEBOOK_BIND_SUCCESS"));

    // A refused binding ends in a box with the code and leaves the login alone.
    backend->refuse(NetConst::USER_BINDING_VEXA, 102019, 3);
    mvc::Facade::Instance().SendNotification(AppMediator::ON_VEXALOGIN,
                                             std::vector<std::string>{"open-9", "tk-9"});
    ASSERT_TRUE(pumpUntil([&] { return boxes.size() == 4; }));
    EXPECT_EQ(boxes.back().text, "bind error:102019");
    EXPECT_TRUE(loggedIn());
}

// The push carries the record and the new balance, and both must reach the result window
// unchanged.
TEST_F(LobbyConnection, ATournamentResultPushOpensTheResultWithTheNewBalance) {
    boot();
    guestLogin();
    GameMatchResultRecordVO record{.matchId = 77, .rank = 3, .rewardMoney = 5000};
    backend->pushMatchResult(record, 1'234'567);
    ASSERT_TRUE(pumpUntil([&] { return heard("MatchEnd"); }));
    ASSERT_TRUE(SlotMatch::MatchResultWindow::lastShown);
    EXPECT_EQ(*SlotMatch::MatchResultWindow::lastShown, record);
    EXPECT_EQ(SlotMatch::MatchResultWindow::lastMoney, 1'234'567);

    // One without its record is reported and opens nothing.
    notes.clear();
    MessageVO empty;
    empty.action = NetConst::GAME_MATCH_REWARD_NOTIFY;
    backend->send(empty);
    // The error line shows that the push has been handled; only after it does the absence of
    // MatchEnd mean anything.
    ASSERT_TRUE(pumpUntil([&] { return logged("no GameMatchResultRecordVO at data position 0"); }));
    EXPECT_FALSE(heard("MatchEnd"));
}

// Pins the exact sequence, so a request added, dropped or moved in the first lobby login fails
// here. The login moves no engine time, so no heartbeat can slip in between.
TEST_F(LobbyConnection, TheFirstLobbyLoginAsksForTheLobbyDataInItsOrder) {
    boot();
    guestLogin();
    std::vector<int> asked;
    for (const auto& r : backend->lobby().received()) {
        asked.push_back(r.message.action);
        // What follows the mission data request is not part of the fixed order, so collecting
        // stops there.
        if (r.message.action == NetConst::Task_Update_Info) break;
    }
    EXPECT_EQ(asked,
              (std::vector<int>{NetConst::Socket_Login, NetConst::USER_GET_ACTIVE_RECHARGE_TM,
                                NetConst::USER_GET_MONTH_CARD_INFO, NetConst::ACTIVE_WEEKLY_RANK_GET_REWARDS,
                                NetConst::WEEKLY_RANK_GET_INFO, NetConst::UER_ACTIVE_GETS,
                                NetConst::UER_PAY_ACTIVE_GETS, NetConst::USER_BUFF_GETS,
                                NetConst::GET_NO_MONEY_USER_INFO, NetConst::Task_Update_Info}));
}

TEST_F(LobbyConnection, PushHandlersHearTheirPushesUntilTheyAreRemoved) {
    // Pushes the connection has no case of its own for: one subscribed before there is any
    // connection, one while logged in.
    constexpr int kEarly = 8000101;
    constexpr int kLate = 8000102;
    // Declared before the subscriptions that write to it, so it is destroyed after them and no
    // handler outlives the list.
    std::vector<int> pushes;
    auto record = [&](const MessageVO* m, int action) {
        if (m && m->action == action) pushes.push_back(action);
    };
    // Built in place on purpose: a temporary copied into the optional would be destroyed at once,
    // and its destructor would remove the handler just added.
    std::optional<PushSubscription> early(std::in_place, kEarly, NetHandler(record));
    boot();
    guestLogin();
    std::optional<PushSubscription> late(std::in_place, kLate, NetHandler(record));
    backend->send(pushOf(kEarly));
    backend->send(pushOf(kLate));
    backend->send(pushOf(kEarly));
    pushAndDrain();
    EXPECT_EQ(pushes, (std::vector<int>{kEarly, kLate, kEarly}));

    // Gone, together with the tournaments' result handler: nothing of theirs runs any more.
    early.reset();
    late.reset();
    SlotMatch::MatchLobbyHandlers::unsubscribe();
    pushes.clear();
    notes.clear();
    backend->send(pushOf(kEarly));
    backend->send(pushOf(kLate));
    backend->pushMatchResult(GameMatchResultRecordVO{.matchId = 78}, 10);
    pushAndDrain();
    // Put back only after the drain, when the result push has already gone by; any earlier, the
    // handler could still receive it and open the result.
    SlotMatch::MatchLobbyHandlers::subscribe();
    EXPECT_TRUE(pushes.empty());
    EXPECT_FALSE(heard("MatchEnd"));
    EXPECT_FALSE(SlotMatch::MatchResultWindow::lastShown);
    EXPECT_TRUE(boxes.empty());
}

// The queue object doesn't exist until a notice needs it, so code that asks for it must expect
// null both before the first notice and after a logout.
TEST_F(LobbyConnection, TheNoticeQueueComesWithTheFirstNoticeAndGoesAtLogout) {
    boot();
    guestLogin();
    EXPECT_EQ(hall()->pushComp(), nullptr);
    ParamVO notice;
    notice.intValues = {2};
    notice.strValues = {"77", "Lucky", "head7", "grand"};
    notice.longValues = {5'000'000, 3};
    // The same notice is sent twice and both must be queued: equal notices are not merged.
    backend->pushNotice(notice);
    backend->pushNotice(notice);
    ASSERT_TRUE(pumpUntil([&] { return hall()->pushComp() && hall()->pushComp()->notices.size() == 2; }));
    // Refers into the queue, so it must not be used after the logout below. The name comes from
    // the second string, the pool from the fourth and the amount from the first long value.
    const PushComp::Notice& n = hall()->pushComp()->notices.front();
    EXPECT_EQ(n.name, "Lucky");
    EXPECT_EQ(n.awardPool, "grand");
    EXPECT_EQ(n.first, 5'000'000);

    mvc::Facade::Instance().SendNotification(AppMediator::LOGIN_OUT);
    pumpFrames(3);
    ASSERT_FALSE(loggedIn());
    EXPECT_EQ(hall()->pushComp(), nullptr);
}

}  // namespace
