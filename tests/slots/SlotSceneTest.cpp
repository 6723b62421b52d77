/*
 * Runs a whole machine scene against a local test server, from loading its packages to tearing it
 * down. A test starts the scene, usually already restored from a login result, waits until the
 * server has received a given action, and answers on that session; the reply then travels through
 * the socket layer and the mediator to the scene and its view. The checks read the scene's
 * recorded calls, its current result, the player's coins and the watchdog that guards a pending
 * request. Time moves only when a test advances it, so delays such as the one before the view is
 * built can be bracketed exactly.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BarStandIns.h"
#include "SceneFixture.h"
#include "core/AbsractMediator.h"
#include "core/ScopedService.h"
#include "player/UserBufProxy.h"
#include "player/UserHallInfoVO.h"
#include "player/UserTaskProxy.h"
#include "session/LoginState.h"
#include "ui/AppViedoManager.h"
#include "ui/SceneWindowMgr.h"
#include "uikit/Controller.h"
#include "uikit/Root.h"
#include "uikit/TextField.h"

namespace spins = testserver::spins;

namespace {

// Writes down the notifications it is told of.
class Listener : public MVC::AbsractMediator {
public:
    using MVC::AbsractMediator::AbsractMediator;
    // Static because RegisterMediator builds the listener itself: the names have to be in place
    // before it is registered.
    static inline std::vector<std::string> names;
    std::vector<std::string> ListNotificationInterests() override { return names; }
    void HandleNotification(const mvc::Notification& n) override { heard.push_back(n.Name()); }
    std::vector<std::string> heard;
};

// Records which shop pages the machine asks for and ignores requests for pay data.
struct Shop : MachineShop {
    void showShop(int shopType, bool) override { shops.push_back(shopType); }
    void RequestPayData(int, bool) override {}
    std::vector<int> shops;
};

// One optional standing drives both answers: set, a tournament is running; empty, there is none.
// It makes no panel, and it notes the games whose rank was to be refreshed.
struct Match : SlotMatchService {
    std::optional<Standing> standing;
    bool hasMatch(std::int32_t) override { return standing.has_value(); }
    std::optional<Standing> runningStanding(std::int32_t) override { return standing; }
    std::unique_ptr<SlotMatchPanel> makePanel(uikit::Component*) override { return nullptr; }
    void refreshRank(std::int32_t gameId) override { refreshed.push_back(gameId); }
    std::vector<std::int32_t> refreshed;
};

}  // namespace

class SlotScene : public SceneFixture {};

TEST_F(SlotScene, StartsAtOnceAndBuildsTheViewOneSecondLater) {
    startScene();
    EXPECT_EQ(scene->packagesLoaded, 1);
    EXPECT_EQ(scene->packageName, kMachine);
    EXPECT_EQ(GameCommonUIPackage::PackageName(), "game_common_ui");
    auto* mediator = SlotBaseSceneMediator::GetMediator();
    ASSERT_NE(mediator, nullptr);
    EXPECT_EQ(mediator->mainSceneBehavior(), scene);
    EXPECT_EQ(mediator->gameId, kGameId);
    EXPECT_EQ(slot->showElementTime, 2);
    EXPECT_FALSE(scene->allSymbolsTemp.empty());

    // The connection comes up and logs in with empty parameters.
    waitFor(NetConst::Socket_Login);
    // Reads the first message the server got, so the login must come before anything else the
    // machine sends.
    const MessageVO login = server->received().front().message;
    EXPECT_EQ(login.action, NetConst::Socket_Login);
    EXPECT_EQ(login.phase, 1);
    EXPECT_TRUE(!login.data || (login.data->data.empty() && login.data->longValues.empty()));

    // 0.95 s is just short of the delay of one second and 1.05 s just past it.
    advance(0.95);
    EXPECT_EQ(scene->viewsMade, 0);
    advance(0.1);
    ASSERT_EQ(scene->viewsMade, 1);
    // The game common package's items build as their classes, the feature's as the class bound to it.
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(bar()->baseBet, 100);
    EXPECT_NE(dynamic_cast<LevelBar*>(view()->levelComps), nullptr);
    EXPECT_EQ(sounds.played, std::vector<std::string>{"mp3_gamestart"});
    EXPECT_TRUE(sounds.looped.empty());
    // The start sound comes with the view, but the music loop begins later: not yet at 1.05 s, and
    // running by 2.55 s.
    advance(1.5);
    EXPECT_EQ(sounds.looped, std::vector<std::string>{"mp3_bgm"});
}

TEST_F(SlotScene, WithVideosItStartsOnThePackageEventOnce) {
    startScene(true);
    // The manager reports the package open (no movies here) and the machine starts on it.
    ASSERT_EQ(scene->packagesLoaded, 1);
    AppViedoManager* videos = scene->viedoManager.get();
    ASSERT_NE(videos, nullptr);
    // One handler must be attached now, and none after the scene is destroyed at the end of the
    // test.
    EXPECT_EQ(videos->OnPackageEvent->EventFunc.count(), 1u);
    advance(1.05);
    EXPECT_EQ(scene->viewsMade, 1);

    // A later package event builds nothing again.
    videos->OnPackageEvent->SendEvent(AppViedoEvent{});
    // A second build would also come one second late, so the test has to wait that long before it
    // can rule one out.
    advance(1.05);
    EXPECT_EQ(scene->packagesLoaded, 1);
    EXPECT_EQ(scene->viewsMade, 1);

    engine::Engine::Destroy(scene->gameObject());
    frame();
    scene = nullptr;
    EXPECT_EQ(videos->OnPackageEvent->EventFunc.count(), 0u);
}

// Whichever of the view and the login reply comes second restores the reels, the coins and the bet.
class SlotSceneLogin : public SceneFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(SlotSceneLogin, RestoresTheLastResult) {
    // Login first means the reply is handled before the view exists, so the scene has to keep the
    // result until the view is built. In the other order the view is there and the reply fills it.
    const bool loginFirst = GetParam();
    const std::vector<std::vector<std::string>> cells = {
        {"A", "B", "W"}, {"B", "A", "B"}, {"W", "B", "A"}, {"B", "A", "B"}, {"A", "B", "S"}};
    const SlotsGameResultVO login = resultOf(cells, 33'000);
    startScene();
    const int session = waitFor(NetConst::Socket_Login);
    if (!loginFirst) advance(1.05);
    // Returns once the scene holds a result, which happens in both orders, even while there is no
    // view to show it.
    reply(session, NetConst::Socket_Login, spins::resultParams(login),
          [&] { return scene->resultvo().has_value(); });
    if (loginFirst) {
        EXPECT_EQ(scene->viewsMade, 0);
        advance(1.05);
    }
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(reelCells(), cells);
    EXPECT_EQ(user->UserInfo->points, 33'000);
    // The bet is taken from the restored result; a fresh bar starts with a base bet of 100.
    EXPECT_EQ(bar()->nowBet, 200);
    EXPECT_FALSE(view()->isScoll());
}

INSTANTIATE_TEST_SUITE_P(Order, SlotSceneLogin, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "LoginFirst" : "ViewFirst"; });

TEST_F(SlotScene, RepliesReachTheirHandlers) {
    startRestored(plainResult());
    const int session = waitFor(NetConst::Socket_Login);

    SlotsGameResultVO spin =
        resultOf({{"B", "B", "B"}, {"A", "A", "A"}, {"B", "B", "B"}, {"A", "A", "A"}, {"W", "W", "W"}});
    // The three kinds of spin share one handler, so they run through the same checks.
    for (int action : {NetConst::Slots_Spin_Normal, NetConst::Slots_Spin_Free, NetConst::Slots_RESpin}) {
        SCOPED_TRACE(action);
        scene->calls.clear();
        // Varies the points with the last digit of the action, so 9000000 gives 1000. The value
        // arriving in the scene's result shows which reply was applied.
        spin.points = 1000 + action % 10;
        reply(session, action, spins::resultParams(spin), [&] { return !scene->calls.empty(); });
        EXPECT_EQ(scene->calls, std::vector<std::string>{"playResult"});
        EXPECT_EQ(scene->resultvo()->points, spin.points);
        // The reels must have stopped before the next reply is sent, or it would meet a spin still
        // under way.
        runUntil([&] { return !view()->isScoll(); }, 20);
    }

    // The bonus reply: the bonus game gets the whole reply and its result with the running total.
    SlotsGameResultVO current = *scene->resultvo();
    // Plants a running total of 777 that differs from the 1 in the bonus reply, so the checks
    // below can tell which of the two was handed on.
    current.totalWinPoint = 777;
    scene->setResultvo(current);
    SlotsGameResultVO bonus = plainResult(5'000);
    bonus.totalWinPoint = 1;
    const ParamVO bonusReply = spins::bonusParams(bonus, 4'000);
    scene->calls.clear();
    reply(session, NetConst::Slots_Spin_Bouns, bonusReply, [&] { return !scene->calls.empty(); });
    BonusGame* game = nullptr;
    // The game is added to the main view as a child and is found by its type, since the test has
    // no other handle on it.
    for (int i = 0; i < view()->mainView->numChildren() && !game; ++i)
        game = dynamic_cast<BonusGame*>(view()->mainView->getChildAt(i));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->handed.longValues, std::vector<std::int64_t>{4'000});
    ASSERT_TRUE(game->handedResult);
    EXPECT_EQ(game->handedResult->totalWinPoint, 777);
    EXPECT_EQ(scene->resultvo()->points, current.points);  // the bonus game replaces it later
    // Just below the topmost child of the main view.
    EXPECT_EQ(view()->mainView->getChildIndex(game), view()->mainView->numChildren() - 2);

    // The bonus commit settles with the committed result.
    SlotsGameResultVO committed = plainResult(6'000);
    // The wait below ends when a call has been recorded, so an old entry would let it return
    // before the reply arrives.
    scene->calls.clear();
    reply(session, NetConst::Slots_Commit_BOUNS, spins::resultParams(committed),
          [&] { return !scene->calls.empty(); });
    EXPECT_EQ(scene->calls, std::vector<std::string>{"commitBounsResult"});
    EXPECT_EQ(scene->resultvo()->points, 6'000);
    // Points come from the committed result, but the total carried over is still the planted 777.
    EXPECT_EQ(scene->resultvo()->totalWinPoint, 777);

    // The jackpot reply: outcome and result, the running total carried over.
    const ParamVO jackpot = spins::jackpotParams(plainResult(7'000), {.type = 3, .rewardPoint = 90'000});
    scene->calls.clear();
    reply(session, NetConst::Slots_Spin_Jackpot, jackpot, [&] { return !scene->calls.empty(); });
    EXPECT_EQ(scene->calls, std::vector<std::string>{"playJackpotResult"});
    EXPECT_EQ(scene->jackpotHanded.rewardPoint, 90'000);
}

TEST_F(SlotScene, AnUnreadableSpinResultIsDroppedAndTheWatchdogStays) {
    startRestored(plainResult());
    const int session = waitFor(NetConst::Socket_Login);
    view()->sendSpin();
    waitFor(NetConst::Slots_Spin_Normal);
    ASSERT_TRUE(watchdogPending());

    ParamVO broken;
    broken.data.push_back(std::string("\x0a\xff\xff", 3));
    // Nothing else changes when a reply is dropped, so the error naming the action is the sign
    // that it was handled.
    reply(session, NetConst::Slots_Spin_Normal, broken, [&] { return logged(errors, "reply 9000000"); });
    EXPECT_TRUE(scene->calls.empty());
    // With the reels still turning, the watchdog is what can end this spin: its reconnect brings a
    // fresh result from the server.
    EXPECT_TRUE(watchdogPending());
    EXPECT_TRUE(view()->isScoll());
}

TEST_F(SlotScene, TheDisconnectAlertOpensOnceAndItsOkLeaves) {
    startRestored(plainResult());
    SocketManager::Instance()->OnDisConnect(kGameId);
    // The second report of the same disconnect must not stack another alert on the first.
    SocketManager::Instance()->OnDisConnect(kGameId);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text,
              "Network disconnected, please come back later. For further assistance, please contact us.");
    ASSERT_TRUE(alerts[0].ok);
    // The OK handler does the leaving: it clears the game id, drops the connection and goes back
    // to the hall.
    alerts[0].ok();
    EXPECT_EQ(slot->gameId, 0);
    EXPECT_EQ(SocketManager::Instance()->client(kGameId), nullptr);
    EXPECT_EQ(GameSceneManager::currentScene, GameSceneManager::HALL_SCENE);
    EXPECT_TRUE(scene->pasue);
}

TEST_F(SlotScene, RefusalsByCode) {
    Shop shop;
    services::ScopedService<SlotShopService> shopIn(&shop);
    Listener::names = {LoginState::LOGIN_OUT};
    auto* logout = MVC::AppReg::Instance()->RegisterMediator<Listener>();
    startRestored(plainResult());

    // Passes a refusal straight to the handler registered for this game and action, without the
    // server. Alerts are cleared first, so the counts below belong to one code.
    auto refuse = [&](int code) {
        alerts.clear();
        MessageVO m;
        m.action = NetConst::Slots_Spin_Normal;
        m.phase = 3;
        m.errorCode = code;
        SocketManager::DispatchProto(NetConst::getHandId(kGameId, NetConst::Slots_Spin_Normal), m);
        frame();
    };

    // Shop on its gems page, handled.
    refuse(101007);
    EXPECT_EQ(shop.shops, std::vector<int>{SlotShopService::JODGE});
    EXPECT_TRUE(alerts.empty());
    // An unknown code: the generic message.
    refuse(5);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, "Message error action: 9000000 errorCode: 5");
    // Logged out after the player's OK.
    refuse(101003);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, "Game Network disconnect! 101003");
    // The logout notification is held back until the player has confirmed the alert.
    EXPECT_TRUE(logout->heard.empty());
    alerts[0].ok();
    EXPECT_EQ(logout->heard, std::vector<std::string>{LoginState::LOGIN_OUT});

    for (int code : {1, 101002}) {
        SCOPED_TRACE(code);
        // Leaving clears the game id and the connection and changes the scene, so each pass has to
        // put them back before the next refusal.
        slot->gameId = kGameId;
        GameSceneManager::reset();
        GameSceneManager::currentScene = kMachine;
        scene->connectedToServer();
        ASSERT_NE(SocketManager::Instance()->client(kGameId), nullptr);
        refuse(code);
        // These two codes leave for the hall at once, with no alert to confirm.
        EXPECT_TRUE(alerts.empty());
        EXPECT_EQ(slot->gameId, 0);
        EXPECT_EQ(SocketManager::Instance()->client(kGameId), nullptr);
        EXPECT_EQ(GameSceneManager::currentScene, GameSceneManager::HALL_SCENE);
    }
}

// Every refusal of a paid spin but the leaving ones ends the spin: the gems shop (101007), the plain
// refusals and codes the machine does not know alike.
class SlotSceneRefusedSpin : public SceneFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SlotSceneRefusedSpin, EndsAtOnceWithTheBetGivenBack) {
    const int code = GetParam();
    Shop shop;
    services::ScopedService<SlotShopService> shopIn(&shop);
    startRestored(plainResult(20'000));
    const int session = waitFor(NetConst::Socket_Login);
    ASSERT_EQ(bar()->nowBet, 200);
    view()->sendSpin();
    waitFor(NetConst::Slots_Spin_Normal);
    // The bet of 200 is taken when the spin is sent, so 20,000 shows 19,800 before the server has
    // answered.
    ASSERT_EQ(user->UserInfo->points, 19'800);
    ASSERT_TRUE(view()->isScoll());

    // Waits for an alert or a shop page because the code decides which one appears; waiting for
    // alerts alone would time out on 101007.
    reply(
        session, NetConst::Slots_Spin_Normal, {}, [&] { return !alerts.empty() || !shop.shops.empty(); }, 3,
        code);
    if (code == 101007) {
        EXPECT_EQ(shop.shops, std::vector<int>{SlotShopService::JODGE});
        EXPECT_TRUE(alerts.empty());
    } else {
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].text, "Message error action: 9000000 errorCode: " + std::to_string(code));
    }
    // The 200 taken at the start is back, and the checks after this make sure that the view, its
    // reels and the watchdog have let go of the spin too.
    EXPECT_EQ(user->UserInfo->points, 20'000);
    EXPECT_FALSE(view()->isScoll());
    EXPECT_FALSE(view()->isMove);
    for (SlotBaseList* reel : view()->itemList)
        EXPECT_FALSE(reel->isMove);
    EXPECT_FALSE(watchdogPending());
}

// The codes 1, 101002 and 101003 are left out: they lead out of the machine instead of ending the
// spin in it.
INSTANTIATE_TEST_SUITE_P(Codes, SlotSceneRefusedSpin, ::testing::Values(101004, 101005, 101006, 101007, 7));

TEST_F(SlotScene, ARefusedBonusCommitKeepsItsWatchdog) {
    startRestored(plainResult());
    const int session = waitFor(NetConst::Socket_Login);
    // The pick game's commit: no spin to end, so the reconnect is what brings the server's state back.
    ASSERT_TRUE(view()->sendMessage(NetConst::Slots_Commit_BOUNS, {}));
    waitFor(NetConst::Slots_Commit_BOUNS);
    // The same code 101004 ends a paid spin, so the difference lies in the refused action and not
    // in the code.
    reply(
        session, NetConst::Slots_Commit_BOUNS, {}, [&] { return !alerts.empty(); }, 3, 101004);
    EXPECT_TRUE(watchdogPending());
    EXPECT_TRUE(scene->calls.empty());
}

TEST_F(SlotScene, TheActivityUpdateNeedsTheLobbyRecord) {
    auto* bufs = MVC::AppReg::Instance()->RegisterProxy<UserBufProxy>();
    startRestored(plainResult());
    const int session = waitFor(NetConst::Socket_Login);
    ParamVO update;
    // The rate is the one int value. Of the long values, the first is the current experience, the
    // second the total and the fourth the reward.
    update.intValues = {3};
    update.longValues = {40, 400, 9, 1'234};
    update.data.push_back(net::encode(UserBufVO{.bufType = 2, .num = 1, .stopTime = 99}));
    update.data.push_back(std::string("\x0a\xff", 2));  // skipped

    // Without the lobby record nothing changes, buffs included (the login behind it marks its handling).
    ASSERT_TRUE(
        server->send(session, MessageVO{.action = NetConst::Slots_Active_ExpP_Update, .data = update}));
    // The login travels behind the update on the same session. Once its 12,345 points have
    // arrived, the update must have been handled, so the empty buffs below are not just a matter
    // of timing.
    reply(session, NetConst::Socket_Login, spins::resultParams(plainResult(12'345)),
          [&] { return scene->resultvo()->points == 12'345; });
    EXPECT_TRUE(bufs->buffs.empty());

    // Both the lobby record and the activity record inside it are put in place, and then the same
    // update is sent again.
    user->HallInfo = UserHallInfoVO{};
    user->HallInfo->userActiveInfoVO = UserActiveInfoVO{};
    reply(session, NetConst::Slots_Active_ExpP_Update, update,
          [&] { return user->HallInfo->userActiveInfoVO->curExp == 40; });
    const UserActiveInfoVO& active = *user->HallInfo->userActiveInfoVO;
    EXPECT_EQ(active.activeRate, 3);
    EXPECT_EQ(active.curTotal, 400);
    EXPECT_EQ(active.activeRewards, 1'234);
    ASSERT_NE(bufs->GetBufByType(2), nullptr);
    EXPECT_EQ(bufs->GetBufByType(2)->stopTime, 99);
    // Positions count from 0, so this names the second entry; the readable one before it was still
    // stored.
    EXPECT_TRUE(logged(errors, "UserBufVO at data position 1"));
}

TEST_F(SlotScene, PushedMissionsGoToTheMissionsFeatureInOrder) {
    // A missions feature that just notes the ids of the tasks merged into it, in the order they
    // arrive.
    struct Missions : SlotMissionService {
        void showMissions() override {}
        void UpdateTaskInfo(const UserTaskVO& task) override { merged.push_back(task.taskId); }
        std::vector<std::int64_t> merged;
    };
    MVC::AppReg::Instance()->RegisterProxy<UserTaskProxy>();
    startRestored(plainResult());
    auto* mediator = SlotBaseSceneMediator::GetMediator();
    ASSERT_NE(mediator, nullptr);
    // The machine does not subscribe the push; a script that does has it delivered like this.
    MessageVO push{.action = NetConst::Update_Task_Info, .data = ParamVO{}};
    // The unreadable entry sits between two good ones, so the test shows that it is skipped
    // without losing the one after it.
    push.data->data = {net::encode(UserTaskVO{.taskId = 4, .progress = 2}), std::string("\x0a\xff", 2),
                       net::encode(UserTaskVO{.taskId = 9, .status = 1})};

    // Without the missions feature: said once however often it comes.
    mediator->NetCompHandleNotification(&push, NetConst::Update_Task_Info);
    // The second delivery is there to prove that the log line is not repeated.
    mediator->NetCompHandleNotification(&push, NetConst::Update_Task_Info);
    EXPECT_EQ(
        std::count_if(logs.begin(), logs.end(),
                      [](const std::string& l) { return l.find("missions pushed") != std::string::npos; }),
        1);

    Missions missions;
    services::ScopedService<SlotMissionService> missionsIn(&missions);
    // The same push goes through once the feature is registered, so its absence earlier has not
    // switched the handling off.
    mediator->NetCompHandleNotification(&push, NetConst::Update_Task_Info);
    EXPECT_EQ(missions.merged, (std::vector<std::int64_t>{4, 9}));
    EXPECT_TRUE(logged(errors, "UserTaskVO at data position 1"));
}

TEST_F(SlotScene, TheBurstReplyNeedsTheGems) {
    startRestored(plainResult(20'000));
    const int session = waitFor(NetConst::Socket_Login);
    user->UserInfo->jabe = 50;
    SlotsGameResultVO burst = plainResult(30'000);
    burst.winPoints = 8'000;
    burst.jabe = 35;

    ParamVO shortReply = spins::resultParams(burst);
    // The player's gems are the second long value. With just one long value the reply is dropped
    // whole, so neither the gems nor the result change.
    shortReply.intValues = {1, 2, 3};
    shortReply.longValues = {0};
    reply(session, NetConst::Slots_Spin_Burts, shortReply, [&] { return logged(errors, "reply 9000005"); });
    EXPECT_EQ(user->UserInfo->jabe, 50);
    EXPECT_EQ(scene->resultvo()->points, 20'000);

    ParamVO full = shortReply;
    // Adds the missing value: 35 replaces the 50 gems, and the result with 30,000 points is now
    // taken over.
    full.longValues = {0, 35};
    reply(session, NetConst::Slots_Spin_Burts, full, [&] { return scene->resultvo()->points == 30'000; });
    EXPECT_EQ(user->UserInfo->jabe, 35);
}

// The watchdog's reconnect logs in again; the login result decides how a pending bonus request ends:
// asked again while the server still offers it, else the spin settles on the server's result.
class SlotSceneReconnect : public SceneFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(SlotSceneReconnect, ResumesAPendingBonus) {
    const bool stillDue = GetParam();
    SlotsGameResultVO bonusDue = plainResult();
    bonusDue.isBouns = 1;
    startRestored(bonusDue);
    waitFor(NetConst::Socket_Login);
    // With a bonus due in the restored result, the spin sends the bonus request instead of a paid
    // spin. The view counts as spinning, but the reels do not move.
    view()->sendSpin();
    waitFor(NetConst::Slots_Spin_Bouns);
    ASSERT_TRUE(view()->isScoll());
    ASSERT_FALSE(view()->isMove);

    const SlotsGameResultVO after = stillDue ? bonusDue : plainResult(25'000);
    // Must be set before time moves on, because the reconnect sends its login without the test
    // stepping in.
    answerLogins(after);
    // Just past the watchdog's 60 seconds, which makes it drop the pending request and reconnect.
    advance(60.1);
    waitFor(NetConst::Socket_Login, 2);
    // When the bonus is still due, the points are the same as before and this holds at once. The
    // second bonus request awaited below is then the real proof.
    ASSERT_TRUE(testserver::pumpUntil([&] { return scene->resultvo()->points == after.points; }, 500'000));
    if (stillDue) {
        waitFor(NetConst::Slots_Spin_Bouns, 2);
        EXPECT_TRUE(view()->isScoll());
        EXPECT_TRUE(watchdogPending());
    } else {
        EXPECT_TRUE(runUntil([&] { return !view()->isScoll(); }, 20));
        // Still the one request from before the reconnect: a bonus that is over must not be asked
        // for again.
        EXPECT_EQ(receivedOf(NetConst::Slots_Spin_Bouns), 1);
        EXPECT_EQ(user->UserInfo->points, 25'000);
    }
}

INSTANTIATE_TEST_SUITE_P(Login, SlotSceneReconnect, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "StillOffered" : "Over"; });

TEST_F(SlotScene, AReconnectDuringAPaidSpinStopsTheReelsOnTheServersResult) {
    startRestored(plainResult(20'000));
    waitFor(NetConst::Socket_Login);
    view()->sendSpin();
    waitFor(NetConst::Slots_Spin_Normal);
    ASSERT_TRUE(view()->isMove);

    // Differs from the cells restored at the start, so the reels can only match by stopping on the
    // reconnect's result.
    const std::vector<std::vector<std::string>> cells = {
        {"S", "S", "S"}, {"A", "A", "A"}, {"B", "B", "B"}, {"A", "A", "A"}, {"W", "W", "W"}};
    answerLogins(resultOf(cells, 19'950));
    advance(60.1);
    waitFor(NetConst::Socket_Login, 2);
    ASSERT_TRUE(testserver::pumpUntil([&] { return scene->resultvo()->points == 19'950; }, 500'000));
    // The login result is played like a spin's own reply, which is how the turning reels come to a
    // stop.
    EXPECT_EQ(scene->calls, std::vector<std::string>{"playResult"});
    EXPECT_TRUE(runUntil([&] { return !view()->isScoll(); }, 30));
    EXPECT_EQ(reelCells(), cells);
    // The coins follow the server's 19,950, not the balance the machine had worked out for itself
    // when it took the bet.
    EXPECT_EQ(user->UserInfo->points, 19'950);
}

TEST_F(SlotScene, AMachineWithoutItsBonusGameSettlesTheBonus) {
    // Set before the scene starts, since the scene loads the package named here.
    slot->packageName = kBareMachine;
    SlotsGameResultVO bonusDue = plainResult();
    bonusDue.isBouns = 1;
    startRestored(bonusDue);
    const int session = waitFor(NetConst::Socket_Login);
    view()->sendSpin();
    waitFor(NetConst::Slots_Spin_Bouns);

    reply(session, NetConst::Slots_Spin_Bouns, spins::resultParams(plainResult(41'000)),
          [&] { return !scene->calls.empty(); });
    EXPECT_TRUE(logged(logs, "has no item 'ui_bonusgame'"));
    // With no game to hand the reply to, its result is applied directly, so the spin ends on
    // 41,000 instead of waiting for a bonus that cannot open.
    EXPECT_EQ(scene->resultvo()->points, 41'000);
    EXPECT_TRUE(runUntil([&] { return !view()->isScoll(); }, 20));
    EXPECT_EQ(user->UserInfo->points, 41'000);
}

TEST_F(SlotScene, RanksReadAsEnglishOrdinals) {
    // 11, 12 and 13 take "th" although they end in 1, 2 and 3, and so do 111 and 112. 21 and 101
    // go by their last digit again.
    const std::vector<std::pair<int, const char*>> cases = {
        {1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},      {11, "11th"},
        {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"},    {23, "23rd"},
        {101, "101st"}, {111, "111th"}, {112, "112th"}, {1000, "1000th"}};
    for (const auto& [rank, text] : cases)
        EXPECT_EQ(SlotBaseScene::rankText(rank), text) << rank;
}

TEST_F(SlotScene, TheLobbyButtonAsksWhileATournamentRuns) {
    Match match;
    services::ScopedService<SlotMatchService> matchIn(&match);
    startRestored(plainResult());

    // The bracket is given from its worse rank, 30, to its better one, 21, and the prompt prints
    // it the other way round as "21-30".
    match.standing = SlotMatchService::Standing{.rank = 22,
                                                .reward = "50,000",
                                                .bracketStart = 30,
                                                .bracketEnd = 21,
                                                .hasPrizes = true,
                                                .lastBracketStart = 100};
    scene->onCloseClick();
    // The prompt is looked up by name in the window manager's cache. Both lookups may come up
    // empty, which leaves null for the assertion below.
    AppWindowBase* prompt = nullptr;
    if (auto* cache = SceneWindowMgr::instance()->allWin())
        if (auto it = cache->find("match_exit_tips"); it != cache->end()) prompt = it->second.get();
    ASSERT_NE(prompt, nullptr);
    uikit::Component* pane = prompt->contentPane();
    EXPECT_EQ(pane->getChild<uikit::TextField>("tf_rank")->text(), "22nd");
    EXPECT_EQ(pane->getChild<uikit::TextField>("tf_point")->text(), "50,000");
    EXPECT_EQ(pane->getChild<uikit::TextField>("tf_rankrange")->text(), "21-30");
    EXPECT_EQ(pane->getController("c1")->selectedIndex(), 0);  // inside the prizes
    // Asking does not leave: the game id stays until the player chooses.
    EXPECT_EQ(slot->gameId, kGameId);

    // Staying closes the prompt; asking again does not double the buttons' handlers.
    uikit::Root::inst()->click(pane->getChild("n15"));
    advance(0.5);
    EXPECT_EQ(slot->gameId, kGameId);
    scene->onCloseClick();
    advance(0.5);
    // The window is reused when it opens again. Handlers added on each opening would make this 2,
    // and one click would then leave twice.
    EXPECT_EQ(pane->getChild("n14")->onClick.count(), 1);
    uikit::Root::inst()->click(pane->getChild("n14"));
    EXPECT_EQ(slot->gameId, 0);

    // No standing: the machine is left at once.
    slot->gameId = kGameId;
    // The click above has left the machine, so the scene state is set up again for the case
    // without a tournament.
    GameSceneManager::reset();
    GameSceneManager::currentScene = kMachine;
    match.standing.reset();
    scene->onCloseClick();
    EXPECT_EQ(slot->gameId, 0);
}

TEST_F(SlotScene, AnOfferedBurstIsShownOnceAndThenTheResultApplies) {
    SlotsGameResultVO burst = plainResult(20'000);
    burst.isBurts = 1;
    burst.winPoints = 5'000;
    burst.burtsNeedJabe = 20;
    burst.freeTimes = 7;
    startRestored(burst);
    // This package has no offer window, so the offer hands back at once; the result then applies
    // past the offer.
    advance(0.2);
    // The offer is cleared from the held result, so applying that result again goes on to the free
    // spins and does not offer the burst a second time.
    EXPECT_EQ(scene->resultvo()->isBurts, 0);
    EXPECT_EQ(bar()->text_freespin_times->text(), "7");
}

TEST_F(SlotScene, NotificationsReachTheMachine) {
    startRestored(plainResult(20'000));
    SlotBaseSceneMediator* mediator = SlotBaseSceneMediator::GetMediator();
    ASSERT_NE(mediator, nullptr);
    // Drops what the start has recorded, so just the two notifications below are compared.
    topBar()->golds.clear();
    // Sent without a value, this uses the default of 0.5; the next one passes its own 2.5.
    mediator->SendNotification(SlotBaseSceneMediator::UPDATE_GOLD);
    mediator->SendNotification(SlotBaseSceneMediator::UPDATE_GOLD, 2.5f);
    EXPECT_EQ(topBar()->golds, (std::vector<float>{0.5f, 2.5f}));

    // Spoils the balance on purpose: only applying the held result again can bring back the
    // 20,000.
    user->UserInfo->points = 1;
    mediator->SendNotification(SlotBaseSceneMediator::UPDATA_RESULT);
    EXPECT_EQ(user->UserInfo->points, 20'000);

    Match match;
    services::ScopedService<SlotMatchService> matchIn(&match);
    mediator->SendNotification(SlotBaseSceneMediator::MATCH_END);
    EXPECT_EQ(match.refreshed, std::vector<std::int32_t>{kGameId});
}

TEST_F(SlotScene, TearDownTakesItsMediatorConnectionAndPackages) {
    startRestored(plainResult());
    waitFor(NetConst::Socket_Login);
    view()->sendSpin();
    // The scene is torn down with a watchdog pending, so there is a timer entry that teardown has
    // to remove.
    ASSERT_TRUE(watchdogPending());
    SlotTime* timers = view()->slottime;
    ASSERT_NE(SocketManager::Instance()->client(kGameId), nullptr);

    engine::Engine::Destroy(scene->gameObject());
    // The destruction takes effect with the frame. The pointer is cleared after it, as the object
    // it named is gone.
    frame();
    scene = nullptr;
    EXPECT_EQ(SlotBaseSceneMediator::GetMediator(), nullptr);
    // A handler left registered would be called for a scene that no longer exists.
    EXPECT_FALSE(
        SocketManager::Instance()->HasHandle(NetConst::getHandId(kGameId, NetConst::Slots_Spin_Normal)));
    EXPECT_EQ(SocketManager::Instance()->client(kGameId), nullptr);
    EXPECT_EQ(uikit::Package::getByName(kMachine), nullptr);
    EXPECT_EQ(uikit::Package::getByName("game_common_ui"), nullptr);
    EXPECT_EQ(GameCommonUIPackage::PackageName(), "");
    EXPECT_TRUE(timers->funlist.empty());
}

TEST_F(SlotScene, WithoutTheGameCommonPackageTheMachineStillStarts) {
    // Has to go before the scene starts, which is when the package is looked for.
    uikit::Package::removePackage("game_common_ui");
    startRestored(plainResult());
    EXPECT_TRUE(logged(errors, "not find game_common_ui=============="));
    // The missing package is reported but does not stop the start: the machine's own five reels
    // are still built and filled.
    EXPECT_EQ(reelCells().size(), 5u);
}
