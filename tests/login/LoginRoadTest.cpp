/*
 * Runs the login road end to end against a scripted LoginBackend: the app boots, a login goes out
 * over HTTP, its reply opens the lobby connection, and a logout leads back to the login panel. The
 * tests act through the login view or facade notifications, then compare the proxies, PlayerPrefs
 * and the recorded boxes and notes with what the backend saw. Stored credentials must be set
 * before boot(), because the login view reads them as it opens. Nearly all waits end on the first
 * message box as well as on success, so a stale box has to be cleared before the next wait. The
 * tests at the end cover the scene switch back to the lobby and the loading layer's fade.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LoginFixture.h"
#include "assets/GameDownLocalData.h"
#include "assets/GameLoadingLayout.h"
#include "assets/GameSceneManager.h"
#include "core/AppGlobal.h"
#include "engine/PlayerPrefs.h"
#include "hall/login/LoginView.h"
#include "player/UserTaskProxy.h"
#include "shop/ShopProxy.h"
#include "uikit/Component.h"
#include "uikit/Root.h"

using testserver::LoginBackend;

namespace {

// Compared as a whole with the box text, so a change of wording or punctuation in the app fails
// the closed-lobby test.
const std::string kDisconnected =
    "Hall Network disconnected, please come back later. For further assistance, please contact us.";

// Adds nothing to LoginRoad; it gives these tests a suite of their own, apart from LobbyReturn,
// which needs extra set-up.
class GuestLogin : public LoginRoad {};

// Checks one guest login in the order its data travels: the HTTP request, the HTTP reply's
// records, the lobby's records, the requests the backend counted, and last what is left on disk
// and in the log.
TEST_F(GuestLogin, ReachesTheLobbyWithThePlayerRecordAndTheServerClock) {
    boot();
    EXPECT_EQ(scene()->loginView->connectionText(), "");
    guestLogin();

    const LoginBackend::Account account = backend->account();
    ASSERT_TRUE(heard("HALL_LOGIN_SUCCEED"));
    // heard() would also pass on a repeated notification; the count rules out a login that is
    // announced twice.
    EXPECT_EQ(heardCount("HALL_LOGIN_SUCCEED"), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(scene()->loginView, nullptr);  // the hall replaced the login panel
    EXPECT_NE(scene()->hallView, nullptr);

    // The request: the guest kind and the device's values.
    const auto logins = backend->loginRequests(NetConst::Http_Login);
    // Fatal on purpose: the indexing below would read past the end of an empty vector.
    ASSERT_EQ(logins.size(), 1u);
    ASSERT_TRUE(logins[0].data);
    const auto& sv = logins[0].data->strValues;
    ASSERT_EQ(sv.size(), 6u);
    // The first value tells the backend which kind of login this is: 10000001 with six values
    // here, 10000006 for a stored token and 10000007 for the ON_VEXALOGIN road, both with nine
    // values.
    EXPECT_EQ(sv[0], "10000001");
    EXPECT_EQ(sv[2], engine::Application::deviceUniqueIdentifier());
    EXPECT_EQ(sv[3], "1.0.2");
    EXPECT_EQ(sv[4], "10000");
    EXPECT_EQ(logins[0].phase, 1);
    EXPECT_EQ(user()->loginType, LoginType::device);

    // The login reply's records.
    ASSERT_TRUE(user()->UserInfo);
    EXPECT_EQ(*user()->UserInfo, account.user);
    ASSERT_TRUE(user()->HallServerInfo);
    EXPECT_EQ(*user()->HallServerInfo, backend->lobbyServer());
    // An account has two tokens with different lives. This one stays in NetConst and goes out with
    // the lobby requests; loginToken is written to the preferences and is what the next run logs
    // in with.
    EXPECT_EQ(NetConst::token, account.token);
    EXPECT_EQ(NetConst::clientNumId, account.clientNumId);
    EXPECT_EQ(engine::PlayerPrefs::GetString(AppConst::USER_ID), account.user.userId);
    EXPECT_EQ(engine::PlayerPrefs::GetString(AppConst::QVD_TOKEN), account.loginToken);
    // The server clock follows the replies' send time (no engine time has passed).
    EXPECT_NEAR(static_cast<double>(TimeUtil::Instance()->ServerTime()), static_cast<double>(kServerClock),
                1000);

    // The lobby login's records and numbers.
    ASSERT_TRUE(user()->HallInfo);
    EXPECT_EQ(user()->FreeCoinstLightState, 1);
    EXPECT_EQ(user()->GameServerInfos.size(), 2u);
    EXPECT_EQ(user()->GameServerInfos.count(10), 1u);
    EXPECT_EQ(user()->FavoriteGame, 7);
    EXPECT_EQ(user()->WeeklyRank, 12);
    EXPECT_EQ(user()->TotalGained, 987654321);
    ASSERT_EQ(user()->Jackpots.jackpotInfos.size(), 4u);
    EXPECT_EQ(user()->Jackpots.jackpotInfos[0].oldRewardPoint, 4'950'000);
    EXPECT_TRUE(UserTaskProxy::getProxy()->userTaskInfo);
    EXPECT_EQ(UserBufProxy::getProxy()->buffs.size(), 1u);
    ASSERT_TRUE(user()->NMUInfo());
    EXPECT_EQ(user()->NMUInfo()->rewardMoney, 20'000);

    // The staged load asked for everything of the lobby login, once each.
    for (int action :
         {NetConst::Socket_Login, NetConst::Task_Update_Info, NetConst::USER_BUFF_GETS,
          NetConst::GET_NO_MONEY_USER_INFO, NetConst::USER_GET_MONTH_CARD_INFO,
          NetConst::USER_GET_ACTIVE_RECHARGE_TM, NetConst::ACTIVE_WEEKLY_RANK_GET_REWARDS,
          NetConst::WEEKLY_RANK_GET_INFO, NetConst::UER_ACTIVE_GETS, NetConst::UER_PAY_ACTIVE_GETS})
        EXPECT_EQ(backend->lobbyCount(action), 1) << action;
    const auto rank = backend->lobbyRequests(NetConst::WEEKLY_RANK_GET_INFO);
    ASSERT_TRUE(rank[0].data);
    EXPECT_EQ(rank[0].data->intValues, (std::vector<std::int32_t>{0, 100}));
    // Every lobby request carries the login values.
    EXPECT_EQ(rank[0].token, account.token);
    // The match request goes to a service of its own, so it is waited for here instead of being
    // counted along with the lobby requests.
    ASSERT_TRUE(pumpUntil([&] { return !backend->match().envelopes().empty(); }));
    const MessageVO matchRequest = backend->match().envelopes().front();
    EXPECT_EQ(matchRequest.action, NetConst::GAME_MATCH_GETCONFIG);
    ASSERT_TRUE(matchRequest.data);
    EXPECT_EQ(matchRequest.data->strValues, std::vector<std::string>{account.user.userId});

    // The stored token is in the preferences file alone, which only its owner may read, and
    // neither token is ever written to the log.
    struct stat st {};
    ASSERT_EQ(::stat(engine::PlayerPrefs::filePath().c_str(), &st), 0);
    // The mask keeps the group and other permission bits: mode 0600 gives 0 and passes, while 0644
    // gives 0044 and fails.
    EXPECT_EQ(st.st_mode & 0077, 0u);
    EXPECT_FALSE(anyLogContains(account.loginToken));
    EXPECT_FALSE(anyLogContains(account.token));
}

// Plays two runs of the app in one process: the first is let in with the stored token, the second
// is refused with it and must drop it.
TEST_F(GuestLogin, TheStoredTokenLogsInByItselfAndARefusedOneIsForgotten) {
    const LoginBackend::Account account = backend->account();
    engine::PlayerPrefs::SetString(AppConst::USER_ID, account.user.userId);
    engine::PlayerPrefs::SetString(AppConst::QVD_TOKEN, account.loginToken);
    // The second run reads the preferences back from the file, so the values have to be on disk
    // and not just in memory.
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    boot();  // the login view logs in at once
    // Waiting for either outcome lets a refused login end the wait at once; the assertion after it
    // then tells the two apart.
    ASSERT_TRUE(pumpUntil([&] { return loggedIn() || !boxes.empty(); }));
    ASSERT_TRUE(loggedIn());
    const auto logins = backend->loginRequests(NetConst::Http_Login);
    ASSERT_EQ(logins.size(), 1u);
    const auto& sv = logins[0].data->strValues;
    ASSERT_EQ(sv.size(), 9u);
    EXPECT_EQ(sv[0], "10000006");
    EXPECT_EQ(sv[1], account.user.userId);
    EXPECT_EQ(sv[2], account.loginToken);
    // The stored-token road sets the type to phone, where the guest button sets device.
    EXPECT_EQ(user()->loginType, LoginType::phone);
    EXPECT_FALSE(anyLogContains(account.loginToken));

    // Next run: the server no longer takes the token.
    engine::Engine::reset();
    // The facade, the static logout flag and the recorded boxes need clearing by hand after the
    // engine reset, or the second run would start with leftovers of the first. The preferences are
    // reloaded last, so the token checked next comes from the file.
    mvc::Facade::Instance().clear();
    AppMediator::LOGIN_OUT_FLAG = false;
    boxes.clear();
    engine::PlayerPrefs::reload();
    ASSERT_EQ(engine::PlayerPrefs::GetString(AppConst::QVD_TOKEN), account.loginToken);
    // Just the backend's copy changes; the preferences still hold the old token, and that mismatch
    // brings the refusal.
    auto other = account;
    other.loginToken = "changed";
    backend->setAccount(other);
    boot();
    ASSERT_TRUE(pumpUntil([&] { return !boxes.empty(); }));
    // The text is the server's message with the code 101 put after it, the same form as "Banned:7"
    // in the failure table further down.
    EXPECT_EQ(boxes.back().text, "Login expired:101");
    EXPECT_FALSE(loggedIn());
    // Forgotten, on disk too.
    engine::PlayerPrefs::reload();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(AppConst::QVD_TOKEN));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(AppConst::USER_ID));
    pressOk();
    pumpFrames(5);
    // Back at the login panel, which does not log in by itself now.
    ASSERT_NE(scene()->loginView, nullptr);
    EXPECT_EQ(scene()->loginView->connectionText(), "Connection Failed");
    EXPECT_FALSE(AppMediator::LOGIN_OUT_FLAG);
    // One request from each run. A third would mean that the panel had tried again by itself after
    // the refusal.
    EXPECT_EQ(backend->loginRequests(NetConst::Http_Login).size(), 2u);
}

// Holds back the automatic login's answer and tries to start another login in the meantime; one
// request may reach the backend and the login type must stay that of the first.
TEST_F(GuestLogin, ASecondLoginTapWhileTheFirstIsOnItsWayIsNotSent) {
    const LoginBackend::Account account = backend->account();
    engine::PlayerPrefs::SetString(AppConst::USER_ID, account.user.userId);
    engine::PlayerPrefs::SetString(AppConst::QVD_TOKEN, account.loginToken);
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    backend->silence(NetConst::Http_Login, 1);  // the automatic login's answer waits
    boot();
    // A held answer proves that the request has arrived, so the taps below surely fall while the
    // login is under way.
    ASSERT_TRUE(pumpUntil([&] { return backend->login().heldCount() == 1; }));
    scene()->loginView->DeviceLogin();  // "Play as guest" meanwhile
    // The same attempt by the other way in: the button calls the view, this notification goes to
    // the mediator directly.
    mvc::Facade::Instance().SendNotification(AppMediator::ON_LOGIN, ParamVO{});
    // Gives a wrongly sent second request time to reach the backend before the first is answered;
    // the frames after the login do the same for one that was merely put off.
    pumpFrames(2000);
    backend->login().release("never");
    ASSERT_TRUE(pumpUntil([&] { return loggedIn() || !boxes.empty(); }));
    ASSERT_TRUE(loggedIn()) << boxes.front().text;
    pumpFrames(2000);
    const auto logins = backend->loginRequests(NetConst::Http_Login);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].data->strValues.at(0), "10000006");
    EXPECT_EQ(user()->loginType, LoginType::phone);  // the tap changed nothing

    // Once that login has ended, the next one goes out.
    mvc::Facade::Instance().SendNotification(AppMediator::LOGIN_OUT);
    pumpFrames(5);
    guestLogin();
    // The automatic login plus this guest login. If the guard against double logins outlived the
    // logout, the count would stay at 1.
    EXPECT_EQ(backend->loginRequests(NetConst::Http_Login).size(), 2u);
    EXPECT_EQ(user()->loginType, LoginType::device);
}

// In the login reply, a first int value of 5 turns IsTestID on and 0 turns it off, and a reply
// without string values leaves the stored token as it is.
TEST_F(GuestLogin, TheLoginReplyDecidesTheTestFlagAndMayKeepTheStoredToken) {
    boot();
    // Set after boot(), since a token found at start-up would set off the automatic login in place
    // of the guest one.
    engine::PlayerPrefs::SetString(AppConst::QVD_TOKEN, "kept");
    backend->editReply(NetConst::Http_Login, [](MessageVO& m) {
        m.data->intValues = {5};
        m.data->strValues.clear();
    });
    guestLogin();
    EXPECT_TRUE(user()->IsTestID);
    EXPECT_EQ(engine::PlayerPrefs::GetString(AppConst::QVD_TOKEN), "kept");

    mvc::Facade::Instance().SendNotification(AppMediator::LOGIN_OUT);
    pumpFrames(3);
    // The logout clears the flag too, which is why it is raised by hand before the second reply.
    EXPECT_FALSE(user()->IsTestID);
    user()->IsTestID = true;  // so the next reply's 0 has something to clear
    backend->editReply(NetConst::Http_Login, [](MessageVO& m) { m.data->intValues = {0}; });
    guestLogin();
    EXPECT_FALSE(user()->IsTestID);
}

// The two strings of the notification must arrive unchanged and in order as the second and third
// login values.
TEST_F(GuestLogin, ASecondAccountFromTheLoginScreenLogsIn) {
    boot();
    mvc::Facade::Instance().SendNotification(AppMediator::ON_VEXALOGIN,
                                             std::vector<std::string>{"open-1", "tk-1"});
    ASSERT_TRUE(pumpUntil([&] { return loggedIn() || !boxes.empty(); }));
    ASSERT_TRUE(loggedIn());
    const auto logins = backend->loginRequests(NetConst::Http_Login);
    ASSERT_EQ(logins.size(), 1u);
    const auto& sv = logins[0].data->strValues;
    ASSERT_EQ(sv.size(), 9u);
    EXPECT_EQ(sv[0], "10000007");
    EXPECT_EQ(sv[1], "open-1");
    EXPECT_EQ(sv[2], "tk-1");
    EXPECT_EQ(user()->loginType, LoginType::vexa);
    // From the login screen these credentials log in; a binding request would mean they were
    // attached to an account instead.
    EXPECT_TRUE(backend->loginRequests(NetConst::USER_BINDING_VEXA).empty());
}

// One way for the HTTP login to fail: script sets the backend up just before the attempt, text is
// the whole box text expected, and name labels the row in failure output.
struct HttpFailure {
    const char* name;
    std::function<void(LoginBackend&)> script;
    std::string text;
};

// The rows share one boot, so each failure must leave the app fit for the next attempt, and a
// normal login closes the test.
TEST_F(GuestLogin, AFailedHttpLoginShowsItsTextAndLeadsBackToTheLoginPanel) {
    // The escaped bytes belong to the expected text; a plain ASCII comma in their place would not
    // match.
    const std::string cannot =
        "Can't login in at this moment\xEF\xBC\x8C"
        " please come back later. For further support, please contace us.";
    // A refusal shows the server's text followed by the code, so code 7 with "Banned:" gives
    // "Banned:7" and code 9 with no text gives "9". A missing or unusable reply shows the general
    // message.
    const std::vector<HttpFailure> cases = {
        {"refused with a server text",
         [](LoginBackend& b) { b.refuse(NetConst::Http_Login, 7, 3, {"Banned:"}); }, "Banned:7"},
        {"refused without a text", [](LoginBackend& b) { b.refuse(NetConst::Http_Login, 9, 3); }, "9"},
        {"no answer (HTTP error)", [](LoginBackend& b) { b.closeOn(NetConst::Http_Login); }, cannot},
        {"no player record",
         [](LoginBackend& b) {
             // Cuts the reply's data down to its first entry, so the login fails on a record that
             // is absent.
             b.editReply(NetConst::Http_Login, [](MessageVO& m) { m.data->data.resize(1); });
         },
         cannot},
        {"a broken lobby record",
         [](LoginBackend& b) {
             // Here entry 1 is present but cannot be read, so the failure has to come from reading
             // it and not from a missing entry.
             b.editReply(NetConst::Http_Login,
                         [](MessageVO& m) { m.data->data[1] = std::string("\x0a\xff", 2); });
         },
         cannot},
    };
    boot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        c.script(*backend);
        // Presses the button directly, because guestLogin() is for logins that are expected to
        // succeed.
        scene()->loginView->DeviceLogin();
        ASSERT_TRUE(pumpUntil([&] { return !boxes.empty(); }));
        EXPECT_EQ(boxes.back().text, c.text);
        EXPECT_FALSE(user()->UserInfo);
        // The manager may not exist yet at this point, which counts as having no sockets. Together
        // with the checks around it this shows that a failed login leaves no half-open session: no
        // player, no connection, no token.
        EXPECT_EQ(SocketManager::Existing() ? SocketManager::Existing()->socketDic.size() : 0u, 0u);
        EXPECT_TRUE(NetConst::token.empty());
        // The close button leads back as well as OK does.
        auto close = boxes.back().onClose;
        // The callback was copied out of the box, so calling it does not rely on the box staying
        // in the vector.
        ASSERT_TRUE(close);
        close();
        pumpFrames(3);
        ASSERT_NE(scene()->loginView, nullptr);
        EXPECT_EQ(scene()->loginView->connectionText(), "Connection Failed");
        // Without this the row's rule would still be in force for the next row, or for the closing
        // login.
        backend->clearRule(NetConst::Http_Login);
    }
    // After all that, a login still works.
    boxes.clear();
    guestLogin();
}

TEST_F(GuestLogin, ASilentLoginServiceEndsInTheMessageAfterTheTimeOut) {
    // With no count given, the answers stay held, unlike the silence of one request in the
    // double-tap test.
    backend->silence(NetConst::Http_Login);
    boot();
    scene()->loginView->DeviceLogin();
    // The clock is moved only once the request has arrived, so the time-out is measured on a
    // request that really went out.
    ASSERT_TRUE(pumpUntil([&] { return !backend->loginRequests(NetConst::Http_Login).empty(); }));
    ASSERT_TRUE(advanceUntil([&] { return !boxes.empty(); }, 90, 1.0f));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(boxes.back().text.rfind("Can't login in at this moment", 0), 0u);
}

// Checks both sides of the interval: nothing after 14 ticks, one beat on the 15th, still one after
// 29 and the second on the 30th.
TEST_F(GuestLogin, TheHeartbeatGoesOutEveryFifteenTicks) {
    boot();
    guestLogin();
    runTicks(14);
    EXPECT_EQ(backend->lobbyCount(NetConst::HEART_HALL), 0);
    runTicks(1);
    ASSERT_TRUE(pumpUntil([&] { return backend->lobbyCount(NetConst::HEART_HALL) == 1; }));
    // Its reply merges the pools and clears the silence count.
    ASSERT_TRUE(pumpUntil([&] { return heard("UPDATE_JACKPOT"); }));
    // A reply leaves the count at -1, not at 0.
    EXPECT_EQ(hall()->NetMonitorCount, -1);
    runTicks(14);
    EXPECT_EQ(backend->lobbyCount(NetConst::HEART_HALL), 1);
    runTicks(1);
    ASSERT_TRUE(pumpUntil([&] { return backend->lobbyCount(NetConst::HEART_HALL) == 2; }));
    // A second subscription would advance the counter twice per tick and send the beats too early.
    EXPECT_EQ(heartbeatSubscriptions(), 1);
}

// Pushes points, jabe, vipPoint and vip in one message and checks both the stored player and the
// notifications sent on from it.
TEST_F(GuestLogin, APointsPushUpdatesThePlayerAndTellsTheBars) {
    boot();
    guestLogin();
    // The login left notes of its own, and the comparison below is with the whole list, so extra
    // notes or another order would fail it.
    notes.clear();
    backend->pushPoints(2'345'678, 61, 33, 2);
    ASSERT_TRUE(pumpUntil([&] { return user()->UserInfo->points == 2'345'678; }));
    EXPECT_EQ(user()->UserInfo->jabe, 61);
    EXPECT_EQ(user()->UserInfo->vipPoint, 33);
    EXPECT_EQ(user()->UserInfo->vip, 2);
    EXPECT_EQ(notes,
              (std::vector<std::string>{"UPDATE_MAIN_USER_MONEY", "SLOT_UPDATE_GOLD", "arrival_of_goods"}));

    // With a month card bought the lobby refreshes and the card's state is asked again.
    notes.clear();
    backend->pushPoints(2'400'000, 61, 40, 2, true);
    ASSERT_TRUE(pumpUntil([&] { return user()->UserInfo->points == 2'400'000; }));
    EXPECT_EQ(ShopProxy::getProxy()->haveTobuyMonthCard, 1);
    // Only the first note is checked: the refresh has to come ahead of whatever else this push
    // sends out.
    EXPECT_EQ(notes.front(), "REFRESH_GAME_LIST");
    // The first request came with the lobby login, so a count of 2 means that the purchase asked
    // once more.
    ASSERT_TRUE(pumpUntil([&] { return backend->lobbyCount(NetConst::USER_GET_MONTH_CARD_INFO) == 2; }));
}

// Separates the two steps of losing the lobby: giving up stops the heartbeat and shows the box,
// while the session itself stays until OK is pressed.
TEST_F(GuestLogin, ALobbyClosedForGoodEndsInTheMessageAndOkLogsOut) {
    boot();
    guestLogin();
    // Accepting stops before the connections are closed; the other way round, a quick reconnect
    // could slip in between.
    backend->lobby().stopAccepting();
    backend->lobby().closeAll();
    // Six reconnect attempts at least 5 s apart, then the close for good.
    ASSERT_TRUE(advanceUntil([&] { return !boxes.empty(); }, 180));
    EXPECT_EQ(boxes.back().text, kDisconnected);
    EXPECT_FALSE(hall()->SocketConnectionState);
    EXPECT_EQ(heartbeatSubscriptions(), 0);
    EXPECT_TRUE(loggedIn());  // nothing is torn down before the player answers
    pressOk();
    pumpFrames(5);
    EXPECT_FALSE(loggedIn());
    EXPECT_FALSE(user()->UserInfo);
    EXPECT_FALSE(AppMediator::LOGIN_OUT_FLAG);
    ASSERT_NE(scene()->loginView, nullptr);
    EXPECT_EQ(scene()->loginView->connectionText(), "Connection Failed");
    // The logout has to remove the lobby's entry from the dictionary, beyond just closing its
    // connection.
    EXPECT_EQ(SocketManager::Existing()->socketDic.count(LoginBackend::kLobbyGameId), 0u);
}

// Fills the proxies with a rich first account, logs out, and logs in a second account that has
// almost nothing, so that a value carried over shows up.
TEST_F(GuestLogin, ASecondLoginAfterLogoutSeesNothingOfTheFirstAccount) {
    boot();
    guestLogin();
    const LoginBackend::Account first = backend->account();
    // The lobby asks for its banners as it opens: its own one-shot is answered first.
    const std::string bannerKey =
        NetConst::getHandId(LoginBackend::kLobbyGameId, NetConst::ADVERTISEMENT_GETS);
    // Callbacks are kept under a key made from the game id and the action. Once the lobby's own
    // entry is gone, the one found below is the one this test adds.
    advanceUntil([&] { return hall()->netCallBackDict.count(bannerKey) == 0; }, 3);
    // Something of the first account on every proxy.
    hall()->AddHandler(NetConst::ADVERTISEMENT_GETS,
                       [](const MessageVO*, int) { FAIL() << "a stale callback ran"; });
    // The added callback fails the test if it runs, so it keeps watch through the logout and the
    // whole second login.
    ASSERT_EQ(hall()->netCallBackDict.count(bannerKey), 1u);
    // Both must hold something now, or finding them empty after the logout would prove nothing.
    ASSERT_TRUE(user()->NMUInfo());
    ASSERT_TRUE(ActivityProxy::inst()->timerActives);

    mvc::Facade::Instance().SendNotification(AppMediator::LOGIN_OUT);
    pumpFrames(3);
    EXPECT_FALSE(loggedIn());
    EXPECT_FALSE(user()->UserInfo);
    EXPECT_FALSE(user()->HallServerInfo);
    EXPECT_FALSE(user()->HallInfo);
    EXPECT_FALSE(user()->NMUInfo());
    EXPECT_TRUE(user()->Jackpots.jackpotInfos.empty());
    // The jackpot calculations sit in a static dictionary outside the proxies, so the logout has
    // to empty it as well.
    EXPECT_TRUE(JackpotCalc::calcDict.empty());
    EXPECT_TRUE(user()->GameServerInfos.empty());
    EXPECT_EQ(user()->FavoriteGame, 0);
    EXPECT_EQ(user()->FreeCoinstLightState, 0);
    EXPECT_TRUE(UserBufProxy::getProxy()->buffs.empty());
    EXPECT_FALSE(UserTaskProxy::getProxy()->userTaskInfo);
    EXPECT_TRUE(hall()->netCallBackDict.empty());
    EXPECT_FALSE(ActivityProxy::inst()->timerActives);
    EXPECT_FALSE(ActivityProxy::inst()->monthCard);
    EXPECT_TRUE(NetConst::token.empty());
    // The same instances serve the next login.
    EXPECT_EQ(MVC::AppReg::Instance()->RetrieveProxy<UserProxy>(), user());

    // A second player with far less: no buffs, no relief, no lobby record, one pool.
    LoginBackend::Account second = LoginBackend::defaultAccount();
    // The login token stays the default one; the id, name, points and session token are what tell
    // the second player apart.
    second.user.userId = "2002";
    second.user.userName = "Second";
    second.user.points = 10;
    second.token = "session-2002";
    backend->setAccount(second);
    backend->setBuffs({});
    backend->setRelief(std::nullopt);
    backend->setHallInfo(std::nullopt);
    // One pool with id 2 against the first account's four: a merge with the old pools would give
    // more than one entry below.
    backend->setJackpots(JackpotInfosVO{{{.jackpotId = 2, .type = 1, .rewardPoint = 700}}});
    backend->setLobbyNumbers({}, 0);
    boxes.clear();
    ASSERT_NE(scene()->loginView, nullptr);
    guestLogin();
    // Its login request carried nothing of the first login.
    const auto logins = backend->loginRequests(NetConst::Http_Login);
    ASSERT_EQ(logins.size(), 2u);
    // An old session token or client number on this request would tie the new login to the first
    // session.
    EXPECT_TRUE(logins[1].token.empty());
    EXPECT_TRUE(logins[1].clientNumId.empty());
    EXPECT_EQ(user()->UserInfo->userId, "2002");
    EXPECT_EQ(user()->UserInfo->points, 10);
    EXPECT_TRUE(UserBufProxy::getProxy()->buffs.empty());
    EXPECT_FALSE(user()->NMUInfo());
    EXPECT_FALSE(user()->HallInfo);
    EXPECT_TRUE(user()->GameServerInfos.empty());
    ASSERT_EQ(user()->Jackpots.jackpotInfos.size(), 1u);
    EXPECT_EQ(user()->Jackpots.jackpotInfos[0].jackpotId, 2);
    EXPECT_EQ(user()->FavoriteGame, 0);
    EXPECT_EQ(NetConst::token, "session-2002");
    EXPECT_EQ(engine::PlayerPrefs::GetString(AppConst::USER_ID), "2002");
    EXPECT_EQ(heartbeatSubscriptions(), 1);
    // Its own activities were asked for, not taken over from the first account.
    EXPECT_EQ(backend->lobbyCount(NetConst::UER_ACTIVE_GETS), 2);
    // The first account's pending request is gone with it: a reply to it reaches nobody (once this
    // lobby's own banner request is answered).
    advanceUntil([&] { return hall()->netCallBackDict.count(bannerKey) == 0; }, 3);
    // Taken before sending, because the lobby's own banner requests are already in the count.
    const int banners = backend->lobbyCount(NetConst::ADVERTISEMENT_GETS);
    hall()->SendMessage(NetConst::ADVERTISEMENT_GETS);
    ASSERT_TRUE(pumpUntil([&] { return backend->lobbyCount(NetConst::ADVERTISEMENT_GETS) > banners; }));
    // Time for the reply to come back: had the first account's callback survived, it would run
    // here and fail the test.
    pumpFrames(200);
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(user()->UserInfo->userId, first.user.userId);
}

// The way back to the lobby's login panel and the loading layer, with the app's built-in packages
// (the loading screens and the layer) and no bundles: the loading screens' loads fail.
class LobbyReturn : public LoginRoad {
protected:
    // The base set-up runs first because its paths are read back here; two of the three are passed
    // on unchanged and just the last is replaced. The scene manager and the download data keep
    // static state, hence the resets before and after each test.
    void SetUp() override {
        LoginRoad::SetUp();
        engine::Application::setPaths(engine::Application::persistentDataPath(),
                                      engine::Application::streamingAssetsPath(), SLOT_CONTENT_APP_DIR);
        GameSceneManager::reset();
        GameDownLocalData::reset();
    }
    void TearDown() override {
        // The static state goes while the fixture's environment is still up, the reverse of the
        // order in SetUp().
        GameSceneManager::reset();
        GameDownLocalData::reset();
        LoginRoad::TearDown();
    }
    // Moves the clock once the network has settled.
    void advance(double seconds) {
        // Settling first keeps a jump of the clock from overtaking replies that are still on their
        // way.
        settle();
        engine::Engine::advance(seconds);
    }
    // Null when there is no layer. exists() is asked before Inst(), so that a mere look leaves the
    // singleton alone.
    static uikit::Component* layer() {
        return GameLoadingLayout::exists() ? GameLoadingLayout::Inst().loadingBg.get() : nullptr;
    }
};

// Logs out at two moments of the switch from a machine back to the lobby: at once, while the
// package loads, and after 0.6 s, when the load has failed and its box is up. Both must end at the
// login panel with the switch given up.
TEST_F(LobbyReturn, ALogoutIsNotRefusedByTheWayBackToTheLobby) {
    boot();
    engine::Engine::registerScene(GameSceneManager::EMPTY_SCENE, [] {});
    engine::Engine::registerScene("slot_x", [] {});
    struct Case {
        const char* name;
        double wait;  // after the machine's close button, before the logout
    };
    for (const Case c : {Case{"the lobby's package loading", 0}, Case{"its load failed, the box up", 0.6}}) {
        SCOPED_TRACE(c.name);
        // The loading screen's picture has no bundle here either: its box of the case before goes.
        boxes.clear();
        guestLogin();
        ASSERT_TRUE(engine::Engine::LoadScene("slot_x"));
        // The scene was loaded through the engine directly, so the manager's own record of it is
        // set by hand.
        GameSceneManager::currentScene = "slot_x";  // the machine entered
        boxes.clear();
        GameSceneManager::LoadHallScene();
        ASSERT_EQ(engine::Engine::activeSceneName(), GameSceneManager::EMPTY_SCENE);
        advance(c.wait);
        // Looked up by its prefix, as other boxes may be up at the same time.
        const auto retry = std::find_if(boxes.begin(), boxes.end(),
                                        [](const Box& b) { return b.text.starts_with("load fail hall"); });
        // Ties the box to the case: none may be there with a wait of 0, and one must be after 0.6
        // s.
        ASSERT_EQ(retry != boxes.end(), c.wait > 0);
        // Copied now because later boxes can make the vector reallocate, which would leave the
        // iterator dangling.
        const AppAlert::Callback retryOk = retry != boxes.end() ? retry->onOk : AppAlert::Callback{};

        mvc::Facade::Instance().SendNotification(AppMediator::LOGIN_OUT);
        pumpFrames(3);
        EXPECT_EQ(engine::Engine::activeSceneName(), "hall");
        ASSERT_NE(scene(), nullptr);
        EXPECT_NE(scene()->loginView, nullptr);
        EXPECT_FALSE(AppMediator::LOGIN_OUT_FLAG) << "the logout ran to its end";
        EXPECT_FALSE(loggedIn());
        EXPECT_EQ(GameSceneManager::gameLoading, nullptr);
        EXPECT_EQ(GameSceneManager::currentScene, "hall");

        // Nothing of the given-up switch follows, not even from a box still up.
        if (retryOk) retryOk();
        // Counted after the old box's OK was pressed. The 1.5 s that follow are longer than the
        // 0.6 s a load needs to fail, so a restarted load would have added a box by then.
        const std::size_t shown = boxes.size();
        advance(1.5);
        pumpFrames(3);
        EXPECT_EQ(engine::Engine::activeSceneName(), "hall");
        EXPECT_EQ(GameSceneManager::gameLoading, nullptr);
        EXPECT_EQ(boxes.size(), shown);
    }
}

TEST_F(LobbyReturn, TheLoadingLayerFadesOutOverTheLobbyAndGoes) {
    boot();
    GameLoadingLayout::Inst().show();  // as the boot leaves it
    // This reference turns false once the component is destroyed, which is how the test sees the
    // layer go.
    uikit::Ref<uikit::Component> bg = layer();
    ASSERT_TRUE(bg);
    ASSERT_NE(GameLoadingLayout::Inst().hideT, nullptr);
    guestLogin();
    ASSERT_NE(scene()->hallView, nullptr);
    EXPECT_TRUE(bg) << "the lobby shows through it as it fades";
    advance(0.3);
    ASSERT_TRUE(bg);
    // The fade is caught midway: partly transparent after 0.3 s, gone after 0.6 s.
    EXPECT_LT(bg->alpha(), 1.0f);
    advance(0.3);
    EXPECT_FALSE(bg);
    EXPECT_FALSE(GameLoadingLayout::exists());

    // Without its transition it goes as the next lobby opens, with no time passing.
    mvc::Facade::Instance().SendNotification(AppMediator::LOGIN_OUT);
    pumpFrames(3);
    // The first layer was destroyed, so the reference has to be taken again from the new one.
    bg = layer();
    ASSERT_TRUE(bg) << "the logout shows the layer again";
    // With no transition to wait for, the layer must go within a few frames although the clock
    // stands still.
    GameLoadingLayout::Inst().hideT = nullptr;
    guestLogin();
    pumpFrames(2);
    EXPECT_FALSE(bg);
    EXPECT_FALSE(GameLoadingLayout::exists());
}

// A logout 0.3 s into the fade has to cancel it, or the layer would vanish from under the login
// panel.
TEST_F(LobbyReturn, ALogoutAsTheLobbyAppearsKeepsTheLoadingLayer) {
    boot();
    GameLoadingLayout::Inst().show();
    uikit::Ref<uikit::Component> bg = layer();
    guestLogin();
    advance(0.3);
    mvc::Facade::Instance().SendNotification(AppMediator::LOGIN_OUT);
    pumpFrames(3);
    ASSERT_NE(scene()->loginView, nullptr);
    // Goes well past the moment the interrupted fade would have ended, so a fade still running
    // would have removed the layer by now.
    advance(0.6);
    ASSERT_TRUE(bg) << "under the login panel";
    EXPECT_EQ(bg->parent(), uikit::Root::inst());
    // Full opacity shows that the fade was undone and not just stopped halfway.
    EXPECT_EQ(bg->alpha(), 1.0f);
    EXPECT_TRUE(GameLoadingLayout::exists());
}

}  // namespace
