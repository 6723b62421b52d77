#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "MachineHarness.h"
#include "core/DigitalFormatTool.h"
#include "slots/engine/SlotJackpotWindow.h"
#include "uikit/Button.h"
#include "uikit/Loader.h"

// Whole spin cycles of the test machine against its game server: what is sent in which order, where
// the reels stop, which tiers show, the coins after each settle and how long each presentation
// holds the cycle. Times are engine seconds, checked to a few frames.

namespace spins = testserver::spins;
using Grid = spins::Grid;

namespace {

Grid otherGrid() {
    return {{"B", "Q", "A"}, {"K", "A", "Q"}, {"A", "K", "B"}, {"Q", "B", "K"}, {"B", "A", "Q"}};
}
// K across the middle row.
Grid kLineGrid() {
    return spins::with(MachineHarness::restGrid(), {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}, "K");
}
SlotsRewardLineVO middleLine(std::int64_t win) {
    return spins::line({1, 1, 1, 1, 1}, "K", win);
}

}  // namespace

class SpinCycleTest : public MachineHarness {
protected:
    // Runs the clock until the last reel has settled, every reply owed had first; the seconds it took.
    double untilReelsRest(double limit = 15) {
        return playUntil([&] { return !view()->isMove && !reelsMoving(); }, limit);
    }
    // Runs the clock until the spin has settled, every reply owed had first; the seconds it took.
    double untilSettled(double limit = 30) {
        return playUntil([&] { return !view()->isScoll(); }, limit);
    }
    std::int64_t serverCoins() const { return server->player().points; }

    // The big-win panel's count and title, and its collect button.
    std::string bigWinCount() const {
        auto* panel = overlay() ? overlay()->newWin : nullptr;
        auto* text =
            panel ? dynamic_cast<uikit::TextField*>(panel->getChildByPath("bootmbar.text_win")) : nullptr;
        return text ? text->text() : "<no panel>";
    }
    std::string bigWinTitle() const {
        auto* panel = overlay() ? overlay()->newWin : nullptr;
        auto* title = panel ? panel->getChild<uikit::Loader>("title") : nullptr;
        return title ? title->url() : "<no panel>";
    }
    // Plays on until `done` holds, or fails once `limit` engine seconds pass without a new request.
    // The clock moves only once every reply owed is in (awaitReplies); a request the server leaves
    // unanswered (a scripted silence) lets it run on to its watchdog. The big-win panel, the totals
    // and any pick game are collected or picked as they show.
    template <class F>
    bool playOn(F&& done, double limit) {
        double lastProgress = now();
        std::size_t requests = server->requests().size();
        for (;;) {
            awaitReplies();
            if (done()) return true;
            if (server->requests().size() != requests) {
                requests = server->requests().size();
                lastProgress = now();
            }
            if (now() - lastProgress > limit) return false;
            takeOffers();
            awaitReplies();  // what a press sent
            frame();
        }
    }
};

TEST_F(SpinCycleTest, TheMachineStartsAndItsLoginRestoresTheLastResult) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(server->count(NetConst::Socket_Login), 1);
    ASSERT_NE(bar(), nullptr);
    ASSERT_NE(overlay(), nullptr);
    ASSERT_EQ(view()->itemList.size(), 5u);
    EXPECT_EQ(reelWindow(), restGrid());
    // The bet of the last result is chosen again among the bets of the player's level.
    EXPECT_EQ(bar()->nowBet, kBet);
    EXPECT_EQ(slot->nowBet, kBet);
    EXPECT_EQ(bar()->betdatas().size(), 4u);
    EXPECT_EQ(messText(), "Playing 25 lines ");
    EXPECT_EQ(spinFace(), 0);
    EXPECT_FALSE(overlay()->visible());
    EXPECT_EQ(shownCoins(), std::to_string(coins()));
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(SpinCycleTest, APaidSpinTakesTheBetAtOnceAndSettlesWhenTheLastReelStops) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    server->script(spins::paidSpin(otherGrid()));
    const std::int64_t before = coins();

    ASSERT_TRUE(pressSpin());
    EXPECT_EQ(coins(), before - kBet);
    EXPECT_EQ(shownCoins(), std::to_string(before - kBet));
    ASSERT_TRUE(waitReplies(spins::kPaidSpin));
    EXPECT_EQ(spinFace(), 1);
    ASSERT_EQ(server->requests(spins::kPaidSpin).size(), 1u);
    EXPECT_EQ(server->requests(spins::kPaidSpin)[0].params.longValues, std::vector<std::int64_t>{kBet});

    untilReelsRest();
    EXPECT_EQ(reelWindow(), otherGrid());
    EXPECT_EQ(sounds.count("mp3_Reelstop"), 5);
    // Nothing to present: the spin settles in the frames that follow.
    EXPECT_LE(untilSettled(), kSlack);
    EXPECT_EQ(coins(), serverCoins());
    EXPECT_EQ(coins(), before - kBet);
    EXPECT_EQ(winText(), "");
    EXPECT_EQ(messText(), "Playing 25 lines ");
    EXPECT_EQ(spinFace(), 0);
    EXPECT_EQ(requestedActions(), (std::vector<int>{NetConst::Socket_Login, spins::kPaidSpin}));
    EXPECT_TRUE(server->errors().empty()) << server->errors().front();
}

TEST_F(SpinCycleTest, ASmallWinCountsUpShowsItsLinesForTwoSecondsThenSettles) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    // Twice the bet: no tier; WinMultiple 1, 2, 5 gives the third line-win sound.
    server->script(spins::paidSpin(kLineGrid(), {middleLine(1000)}));
    const std::int64_t before = coins();
    spin();
    untilReelsRest();
    EXPECT_EQ(reelWindow(), kLineGrid());
    const double rest = now();

    advance(1);
    EXPECT_TRUE(view()->isScoll());
    EXPECT_EQ(messText(), "WIN");
    EXPECT_EQ(sounds.count("mp3_linewin3"), 1);
    EXPECT_EQ(overlay()->newWin, nullptr);
    untilSettled();
    EXPECT_NEAR(now() - rest, view()->showRewardTime, kSlack);
    EXPECT_EQ(winText(), "1,000");
    EXPECT_EQ(coins(), before - kBet + 1000);
    EXPECT_EQ(coins(), serverCoins());

    // Idle: the lines one at a time, each line's symbol sound on its first pass.
    advance(5);
    EXPECT_EQ(sounds.count("mp3_sym_K"), 1);
    // The next spin ends the line cycle; its first reel's stop clears the last win.
    server->script(spins::paidSpin(restGrid()));
    spin();
    untilReelsRest();
    untilSettled();
    EXPECT_EQ(winText(), "");
    EXPECT_EQ(messText(), "Playing 25 lines ");
}

TEST_F(SpinCycleTest, BigWinsHoldTheCycleForTheirCountUntilCollected) {
    struct Case {
        std::int64_t ratio;  // win over bet
        int tier;
        double seconds;
        const char* sound;
    };
    const std::vector<Case> cases = {
        {5, 1, 5, "mp3_great"},
        {10, 2, 8, "mp3_fantastic"},
        {20, 3, 10, "mp3_tremendous"},
        {50, 4, 12, "mp3_incredible"},
    };
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    for (const Case& c : cases) {
        SCOPED_TRACE("tier " + std::to_string(c.tier));
        const std::int64_t win = c.ratio * kBet;
        server->script(spins::paidSpin(kLineGrid(), {middleLine(win)}));
        const std::int64_t before = coins();
        sounds.clear();
        spin();
        untilReelsRest();
        const double rest = now();
        ASSERT_NE(overlay()->newWin, nullptr);
        EXPECT_EQ(bigWinTitle(), SlotResult::winurl[static_cast<size_t>(c.tier)]);
        EXPECT_FALSE(child("swich_bottom.win")->visible());
        EXPECT_NEAR(sounds.firstAt("mp3_win_start"), rest, kSlack);
        advance(1);
        EXPECT_EQ(sounds.count(c.sound), 1);

        // The count runs for its tier's seconds; only then may the player collect.
        advance(rest + c.seconds - kSlack - now());
        EXPECT_NE(bigWinCount(), DigitalFormatTool::DigitalToTakeComma2(win));
        EXPECT_FALSE(bigWinCollectShown());
        advance(2 * kSlack);
        EXPECT_EQ(bigWinCount(), DigitalFormatTool::DigitalToTakeComma2(win));
        EXPECT_TRUE(bigWinCollectShown());
        // Uncollected, the panel holds the cycle.
        advance(3);
        EXPECT_TRUE(view()->isScoll());
        ASSERT_TRUE(pressBigWinCollect());
        EXPECT_EQ(overlay()->newWin, nullptr);
        EXPECT_TRUE(child("swich_bottom.win")->visible());
        // Then the lines for their two seconds.
        EXPECT_NEAR(untilSettled(), view()->showRewardTime, kSlack);
        EXPECT_EQ(coins(), before - kBet + win);
        EXPECT_EQ(coins(), serverCoins());
    }
}

TEST_F(SpinCycleTest, FiveOfAKindShowsItsBannerWithoutHoldingTheCycle) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    // Three times the bet on a line from the first reel to the fifth.
    server->script(spins::paidSpin(kLineGrid(), {middleLine(3 * kBet)}));
    spin();
    untilReelsRest();
    const double rest = now();
    frames(2);
    EXPECT_EQ(overlay()->newWin, nullptr);
    EXPECT_TRUE(child("swich_bottom.win")->visible());
    const std::string bannerURL = uikit::Package::getItemURL("game_common_ui", "5ofakind");
    auto banner = [&] {
        auto* parent = overlay()->parent();
        for (int i = 0; parent && i < parent->numChildren(); ++i)
            if (parent->getChildAt(i)->resourceURL() == bannerURL) return true;
        return false;
    };
    EXPECT_TRUE(banner());
    untilSettled();
    EXPECT_NEAR(now() - rest, view()->showRewardTime, kSlack);
    advance(2);
    EXPECT_FALSE(banner());
}

TEST_F(SpinCycleTest, AChainedStageSpinsOnWithoutANewRequest) {
    struct Case {
        const char* name;
        std::vector<SlotsRewardLineVO> firstLines;
        double pause;  // from the first stage at rest to the reels running again
    };
    const std::vector<Case> cases = {
        {"after the lines of a winning stage", {middleLine(1000)}, 2},
        {"half a second after a stage without lines", {}, 0.5},
    };
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Grid first = c.firstLines.empty() ? restGrid() : kLineGrid();
        server->script(spins::chainedSpin({spins::stage(first, c.firstLines), spins::stage(otherGrid())}));
        const std::int64_t before = coins();
        const int sent = server->count(spins::kPaidSpin);
        spin();
        untilReelsRest();
        EXPECT_EQ(reelWindow(), first);
        const double waited = advanceUntil([&] { return reelsMoving(); }, 5);
        EXPECT_NEAR(waited, c.pause, kSlack);
        untilReelsRest();
        EXPECT_EQ(reelWindow(), otherGrid());
        untilSettled();
        EXPECT_EQ(server->count(spins::kPaidSpin), sent + 1);
        EXPECT_EQ(coins(), serverCoins());
        EXPECT_EQ(coins(), before - kBet + (c.firstLines.empty() ? 0 : 1000));
    }
}

TEST_F(SpinCycleTest, FreeSpinsRunByThemselvesAndEndOnTheirCollectedTotal) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    const Grid trigger = spins::with(restGrid(), {{0, 0}, {2, 1}, {4, 2}}, "S");
    spins::FreeSpinPlan plan;
    plan.trigger = trigger;
    plan.freeTimes = 3;
    plan.spin = otherGrid();
    plan.wins = {0, 1500, 0};
    server->script(spins::freeSpins(plan));
    const std::int64_t before = coins();
    spin();
    untilReelsRest();
    EXPECT_EQ(reelWindow(), trigger);
    const double rest = now();

    // The scatters for showElementTime, then the intro until its animation ends.
    frame();
    EXPECT_EQ(sounds.count("mp3_ScatterFeature"), 1);
    advanceUntil([&] { return overlay()->visible(); }, 5);
    EXPECT_NEAR(now() - rest, slot->showElementTime, kSlack);
    advanceUntil([&] { return !overlay()->visible(); }, 5);
    EXPECT_NEAR(now() - rest, slot->showElementTime + 2, 2 * kSlack);
    // Free-spin mode: its face, its music, the counter; the first free spin follows on its own.
    EXPECT_TRUE(view()->isFree);
    auto* faces = bar()->freespin_swich;
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(faces->selectedIndex(), 1);
    EXPECT_EQ(freeSpinText(), "3");
    // The trigger had no lines: the first free spin is sent 0.15 s after it settled.
    advanceUntil([&] { return watchdogs() > 0; }, 5);
    EXPECT_NEAR(now() - rest, slot->showElementTime + 2 + 0.15, 2 * kSlack);
    EXPECT_EQ(freeSpinText(), "2");
    ASSERT_TRUE(playOn([&] { return server->count(spins::kFreeSpin) >= 1; }, 5));

    ASSERT_TRUE(playOn(
        [&] { return deliveredCount(spins::kFreeSpin) >= 3 && !reelsMoving() && !view()->isMove; }, 10));
    // After the last free spin the total stays up until the player collects it.
    advanceUntil([&] { return overlay()->visible() && overlayPage() == 1; }, 10);
    ASSERT_EQ(overlayPage(), 1);
    EXPECT_EQ(messText(), "TOTAL WIN");
    advance(5);
    EXPECT_TRUE(overlay()->visible());
    EXPECT_TRUE(view()->isScoll());
    EXPECT_EQ(overlay()->text_result->text(), "1,500");
    ASSERT_TRUE(pressOverlayCollect());
    untilSettled();
    EXPECT_FALSE(view()->isFree);
    EXPECT_EQ(faces->selectedIndex(), 0);
    EXPECT_EQ(coins(), serverCoins());
    EXPECT_EQ(coins(), before - kBet + 1500);
    EXPECT_EQ(requestedActions(), (std::vector<int>{NetConst::Socket_Login, spins::kPaidSpin,
                                                    spins::kFreeSpin, spins::kFreeSpin, spins::kFreeSpin}));
    EXPECT_TRUE(server->errors().empty()) << server->errors().front();
}

TEST_F(SpinCycleTest, RespinsFollowEachOtherAndSettleOnce) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    spins::RespinPlan plan;
    plan.trigger = kLineGrid();
    plan.respinTimes = 2;
    plan.spin = otherGrid();
    plan.wins = {200, 300};
    server->script(spins::respins(plan));
    const std::int64_t before = coins();
    spin();
    ASSERT_TRUE(playOn([&] { return deliveredCount(spins::kRespin) >= 2 && !view()->isScoll(); }, 20));
    EXPECT_EQ(reelWindow(), otherGrid());
    EXPECT_FALSE(view()->isRespin);
    EXPECT_EQ(coins(), serverCoins());
    EXPECT_EQ(coins(), before - kBet + 500);
    EXPECT_EQ(requestedActions(),
              (std::vector<int>{NetConst::Socket_Login, spins::kPaidSpin, spins::kRespin, spins::kRespin}));
    EXPECT_TRUE(server->errors().empty()) << server->errors().front();
}

TEST_F(SpinCycleTest, ABonusGameIsRequestedAfterItsIntroAndSettlesOnItsCommit) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    const Grid trigger = spins::with(restGrid(), {{0, 1}, {1, 1}, {2, 1}}, "X");
    server->script(spins::bonus(trigger, "X", 5000));
    const std::int64_t before = coins();
    spin();
    untilReelsRest();
    const double rest = now();
    // The bonus symbols for showElementTime, the intro, then the request.
    frame();
    EXPECT_EQ(sounds.count("mp3_BonusFeature"), 1);
    advanceUntil([&] { return watchdogs() > 0; }, 10);
    EXPECT_NEAR(now() - rest, slot->showElementTime + 2, 2 * kSlack);
    ASSERT_TRUE(waitReplies(spins::kBonus));
    frame();
    auto* game = findChild<SlotTestbed::BonusView>(mainView());
    ASSERT_NE(game, nullptr) << "no pick game over the main view";
    EXPECT_TRUE(view()->isScoll());
    ASSERT_TRUE(game->pick());
    ASSERT_TRUE(waitReplies(spins::kBonusCommit));
    ASSERT_TRUE(playOn([&] { return !view()->isScoll(); }, 20));
    EXPECT_EQ(findChild<SlotTestbed::BonusView>(mainView()), nullptr);
    EXPECT_EQ(coins(), serverCoins());
    EXPECT_EQ(coins(), before - kBet + 5000);
    EXPECT_EQ(requestedActions(), (std::vector<int>{NetConst::Socket_Login, spins::kPaidSpin, spins::kBonus,
                                                    spins::kBonusCommit}));
    EXPECT_TRUE(server->errors().empty()) << server->errors().front();
}

TEST_F(SpinCycleTest, AJackpotGameIsRequestedAfterItsIntroAndSettlesOnItsAward) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    const Grid trigger = spins::with(restGrid(), {{1, 0}, {2, 2}, {3, 1}}, "J");
    server->script(spins::jackpot(trigger, "J", 1, 250000));
    const std::int64_t before = coins();
    spin();
    untilReelsRest();
    const double rest = now();
    // The jackpot symbols for showElementTime, the intro until its skeletal animation ends.
    advanceUntil([&] { return watchdogs() > 0; }, 15);
    ASSERT_GT(watchdogs(), 0) << "the jackpot game was not requested";
    EXPECT_NEAR(now() - rest, slot->showElementTime + 2.5, 2 * kSlack);
    ASSERT_TRUE(waitReplies(spins::kJackpot));
    frame();
    auto* game = findChild<SlotTestbed::JackpotView>(mainView());
    ASSERT_NE(game, nullptr) << "no jackpot game over the main view";
    EXPECT_EQ(game->refs, 1);
    game->finish();
    ASSERT_TRUE(playOn([&] { return !view()->isScoll(); }, 20));
    EXPECT_EQ(findChild<SlotTestbed::JackpotView>(mainView()), nullptr);
    EXPECT_EQ(coins(), serverCoins());
    EXPECT_EQ(coins(), before - kBet + 250000);
    EXPECT_EQ(requestedActions(),
              (std::vector<int>{NetConst::Socket_Login, spins::kPaidSpin, spins::kJackpot}));
}

TEST_F(SpinCycleTest, AutoSpinPlaysTwentySpinsWithoutAStall) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(longPressSpin());
    EXPECT_TRUE(bar()->isAutoSpin);
    // Each spin of the server's own play within a minute of the one before.
    ASSERT_TRUE(playOn(
        [&] { return server->count(spins::kPaidSpin) >= 20 && !view()->isFree && spinFace() == 2; }, 60))
        << server->count(spins::kPaidSpin) << " paid spins; in a spin: " << view()->isScoll();
    EXPECT_TRUE(bar()->isAutoSpin);
    // The stop-auto face ends it: the spin under way settles and no other follows.
    ASSERT_TRUE(pressStop());
    EXPECT_FALSE(bar()->isAutoSpin);
    ASSERT_TRUE(playOn([&] { return !view()->isScoll(); }, 60));
    const int spun = server->count(spins::kPaidSpin);
    advance(5);
    EXPECT_EQ(server->count(spins::kPaidSpin), spun);
    EXPECT_EQ(coins(), serverCoins());
    EXPECT_TRUE(server->errors().empty()) << server->errors().front();
}

TEST_F(SpinCycleTest, ASilentBonusRequestReconnectsAfterAMinuteAndIsAskedAgain) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    const Grid trigger = spins::with(restGrid(), {{0, 1}, {1, 1}, {2, 1}}, "X");
    std::vector<testserver::SpinStep> steps = spins::bonus(trigger, "X", 5000);
    steps.insert(steps.begin() + 1, testserver::SpinStep::silence(spins::kBonus));
    server->script(steps);
    const std::int64_t before = coins();
    spin();
    untilReelsRest();
    advanceUntil([&] { return watchdogs() > 0; }, 10);
    const double asked = now();
    ASSERT_TRUE(pumpUntil([&] { return server->count(spins::kBonus) > 0; }));

    // A minute of silence, then a new connection and its login.
    // The watchdog replaces the connection with one that is still connecting.
    advanceUntil(
        [&] {
            SocketClient* c = sockets->client(kGameId);
            return !c || !c->connected();
        },
        61);
    EXPECT_NEAR(now() - asked, 60, kSlack);
    ASSERT_TRUE(waitReplies(NetConst::Socket_Login, 2));
    EXPECT_EQ(server->tcp().acceptedCount(), 2);
    // The login reply restores nothing while the bonus is pending: the bonus is asked for again.
    ASSERT_TRUE(waitReplies(spins::kBonus));
    ASSERT_TRUE(playOn([&] { return !view()->isScoll(); }, 30));
    EXPECT_EQ(coins(), serverCoins());
    EXPECT_EQ(coins(), before - kBet + 5000);
    EXPECT_EQ(requestedActions(),
              (std::vector<int>{NetConst::Socket_Login, spins::kPaidSpin, spins::kBonus,
                                NetConst::Socket_Login, spins::kBonus, spins::kBonusCommit}));
}

TEST_F(SpinCycleTest, RefusedSpinsEndAtOnceWithTheBetGivenBack) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    // The plain refusals and a code the machine does not know.
    for (int code : {101004, 101005, 101006, 42}) {
        SCOPED_TRACE(code);
        alerts.clear();
        server->script(spins::refusal(code));
        const std::int64_t before = coins();
        spin();
        frame();
        EXPECT_FALSE(view()->isScoll());
        EXPECT_FALSE(reelsMoving());
        EXPECT_EQ(reelWindow(), restGrid());
        EXPECT_EQ(coins(), before);
        EXPECT_EQ(shownCoins(), std::to_string(before));
        EXPECT_EQ(spinFace(), 0);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].text, "Message error action: 9000000 errorCode: " + std::to_string(code));
        // No watchdog is left to reconnect.
        advance(61);
        EXPECT_EQ(server->tcp().acceptedCount(), 1);
    }
    // The machine plays on.
    server->script(spins::paidSpin(otherGrid()));
    spin();
    untilReelsRest();
    untilSettled();
    EXPECT_EQ(reelWindow(), otherGrid());
    EXPECT_EQ(coins(), serverCoins());
}

TEST_F(SpinCycleTest, ASpinThatCannotBeSentGivesTheBetBack) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    server->tcp().stopAccepting();
    server->tcp().closeAll();
    ASSERT_TRUE(
        pumpUntil([&] { return sockets->client(kGameId) && !sockets->client(kGameId)->connected(); }));
    const std::int64_t before = coins();
    ASSERT_TRUE(pressSpin());
    frame();
    EXPECT_EQ(coins(), before);
    EXPECT_EQ(shownCoins(), std::to_string(before));
    EXPECT_FALSE(view()->isScoll());
    EXPECT_FALSE(reelsMoving());
    EXPECT_EQ(reelWindow(), restGrid());
    EXPECT_EQ(spinFace(), 0);
    EXPECT_EQ(server->count(spins::kPaidSpin), 0);
}

TEST_F(SpinCycleTest, TheJackpotBetWindowOffersTheBarsBetsAndClosesOnAChoice) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    SlotJackpotWindow* win = SlotJackpotWindow::open(bar());
    ASSERT_NE(win, nullptr) << "the game common package has no bet window";
    advance(0.5);  // its opening animation
    ASSERT_NE(win->btn1, nullptr);
    ASSERT_NE(win->btn4, nullptr);
    // The second and third bet levels; no bet level of this machine qualifies for a jackpot.
    EXPECT_EQ(win->btn4->title(), "200");
    EXPECT_EQ(win->btn3->title(), "500");
    EXPECT_EQ(win->btn2->title(), "");
    EXPECT_EQ(win->btn1->title(), "");
    // Modal: the machine takes no press while it is up.
    EXPECT_FALSE(pressSpin());
    ASSERT_TRUE(press(win->btn4));
    EXPECT_EQ(bar()->nowBet, 200);
    EXPECT_FALSE(uikit::Root::inst()->hasModalWindow());

    // Closed without a choice, the bet stays.
    win = SlotJackpotWindow::open(bar());
    ASSERT_NE(win, nullptr);
    advance(0.5);
    ASSERT_TRUE(press(win->GetChildByPath("closeButton.n0")));
    EXPECT_FALSE(uikit::Root::inst()->hasModalWindow());
    EXPECT_EQ(bar()->nowBet, 200);
    server->script(spins::paidSpin(otherGrid()));
    spin();
    untilSettled();
    EXPECT_EQ(server->requests(spins::kPaidSpin)[0].params.longValues, std::vector<std::int64_t>{200});
}

// Refusals 1 and 101002 take the player back to the lobby through the machine's own way out.
class LeavingRefusalTest : public SpinCycleTest, public ::testing::WithParamInterface<int> {};

TEST_P(LeavingRefusalTest, LeavesThroughClose) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    server->script(spins::refusal(GetParam()));
    spin();
    frame();
    EXPECT_EQ(slot->gameId, 0);
    EXPECT_TRUE(scene->pasue);
    EXPECT_EQ(GameSceneManager::currentScene, GameSceneManager::HALL_SCENE);
    EXPECT_EQ(sockets->client(kGameId), nullptr);
    EXPECT_TRUE(alerts.empty());
}

INSTANTIATE_TEST_SUITE_P(Codes, LeavingRefusalTest, ::testing::Values(1, 101002));

// The machine's package without its bonus pick game.
class MachineWithoutBonusTest : public SpinCycleTest {
protected:
    std::vector<std::string> leftOutItems() const override { return {"ui_bonusgame"}; }
};

TEST_F(MachineWithoutBonusTest, ABonusReplySettlesTheSpinAndTheMachinePlaysOn) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    const Grid trigger = spins::with(restGrid(), {{0, 1}, {1, 1}, {2, 1}}, "X");
    std::vector<testserver::SpinStep> steps = spins::bonus(trigger, "X", 5000);
    steps.pop_back();  // no pick game, no commit
    server->script(steps);
    const std::int64_t before = coins();
    spin();
    ASSERT_TRUE(playOn([&] { return deliveredCount(spins::kBonus) > 0 && !view()->isScoll(); }, 15));
    EXPECT_EQ(coins(), serverCoins());
    EXPECT_EQ(coins(), before - kBet + 5000);
    EXPECT_TRUE(logged("ui_bonusgame"));

    server->script(spins::paidSpin(otherGrid()));
    spin();
    untilReelsRest();
    untilSettled();
    EXPECT_EQ(reelWindow(), otherGrid());
    EXPECT_EQ(server->count(spins::kBonus), 1);
}
