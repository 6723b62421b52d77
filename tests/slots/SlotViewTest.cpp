/*
 * Plays whole spins on a slot screen against a scripted test server and checks what the player and
 * the server would see. A test queues replies, starts a spin by click or call, and then advances
 * the clock until the reels and the features that follow have settled. The view records its steps
 * with their times, so order and delay are read from that record. Other checks compare the
 * requests received, the coins, the button states and the win text. Some tests skip the spin and
 * set the view's state by hand to reach a single decision.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ViewFixture.h"
#include "core/ScopedService.h"
#include "ui/EffectUtil.h"
#include "uikit/Window.h"

using namespace testserver::spins;
using testserver::SpinStep;

namespace {

// One frame (and a little): a wait of the timer list fires on the first frame past its end, so a
// chain of n waits may end up to n frames late.
constexpr double kFrame = 1.0 / 60 + 1e-4;

// A cell with nothing but its symbol id filled in.
SlotsElementVO cell(const std::string& id) {
    return SlotsElementVO{.symbols = id};
}

}  // namespace

// Adds nothing to the fixture; it only gives these tests their own suite name.
class SlotViewTest : public ViewFixture {};

// --- the request ---

TEST_F(SlotViewTest, TheRequestFollowsTheCurrentResult) {
    // The flags shape the current result; the rest is what the next request must be and do.
    struct Case {
        const char* name;
        std::function<void(SlotsGameResultVO&)> flags;
        int action;
        bool reelsRun;
        std::int64_t coinsAfter;
    };
    // Only a paid spin costs coins, and a bonus or jackpot request leaves the reels still. With
    // both bonus and respin set, the bonus goes first.
    const std::vector<Case> cases = {
        {"paid spin", [](SlotsGameResultVO&) {}, kPaidSpin, true, kCoins - 100},
        {"free spin", [](SlotsGameResultVO& r) { r.isFree = 1, r.freeTimes = 5; }, kFreeSpin, true, kCoins},
        {"respin", [](SlotsGameResultVO& r) { r.respinTimes = 2; }, kRespin, true, kCoins},
        {"bonus", [](SlotsGameResultVO& r) { r.isBouns = 1; }, kBonus, false, kCoins},
        {"jackpot game", [](SlotsGameResultVO& r) { r.isJackPot = 1; }, kJackpot, false, kCoins},
        {"bonus before respin", [](SlotsGameResultVO& r) { r.isBouns = 1, r.respinTimes = 1; }, kBonus, false,
         kCoins},
    };
    // Grows over all the cases, so an extra request of any kind breaks the comparison.
    std::vector<int> sent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotsGameResultVO current = result(plainStage());
        current.points = kCoins;
        c.flags(current);
        // Server and scene get the same current result, so that both sides agree on which request
        // is due.
        server->setLastResult(current);
        scene->setResultvo(current);
        // No reply comes, which keeps the spin open while its state is checked.
        server->script(SpinStep::silence(c.action));

        // The bonus request occurs in two cases, so the wait is for one more than the count so
        // far.
        const int before = server->count(c.action);
        view->sendSpin();
        sent.push_back(c.action);
        waitAction(c.action, before + 1);
        ASSERT_EQ(actions(), sent);
        if (c.action == kPaidSpin) {
            EXPECT_EQ(server->requests(kPaidSpin).back().params.longValues, std::vector<std::int64_t>{100});
        }
        // The counter drops from 5 to 4 on sending, before any reply.
        if (c.action == kFreeSpin) {
            EXPECT_EQ(bottom->text_freespin_times->text(), "4");
        }
        EXPECT_EQ(user->UserInfo->points, c.coinsAfter);
        EXPECT_TRUE(view->isScoll());
        EXPECT_EQ(view->isMove, c.reelsRun);
        EXPECT_EQ(anyReelMoving(), c.reelsRun);
        // Every request of the cycle, respins included, is watched.
        EXPECT_TRUE(watchdogPending());

        // Gives back the 100 of a paid spin and nothing for the others, so each case ends at
        // kCoins and the next one starts with no spin open.
        view->cancelSpin();
        EXPECT_FALSE(watchdogPending());
        EXPECT_EQ(user->UserInfo->points, kCoins);
    }
    EXPECT_TRUE(server->errors().empty()) << server->errors().front();
}

TEST_F(SlotViewTest, CoinsBelowTheBetAskForMoreAndSendNothing) {
    // Declared before the scoped service that points to it, so it is destroyed after it. Later
    // resets assign in place and keep that pointer valid.
    Shop shop;
    services::ScopedService<SlotShopService> installed(&shop);
    // With 99 coins the smaller bet of 50 is still affordable and an offer appears; with 49 no bet
    // is, and the gold shop opens instead.
    struct Case {
        std::int64_t coins;
        std::vector<int> shops;
        std::vector<std::pair<int, bool>> offers;
    };
    // The bets are 50 and 100; 100 is chosen.
    const std::vector<Case> cases = {
        {99, {}, {{SlotShopService::SLOTS, false}}},
        {49, {SlotShopService::GOLD}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        shop = {};
        user->UserInfo->points = c.coins;
        // Auto-spin is turned on and the buttons are locked first, so the checks at the end prove
        // a change and not a default.
        bottom->showAutoSpinParticle();
        bottom->setCanClickButton(false);
        uikit::Root::inst()->click(bottom->btn_spin);
        // Leaves time for a request to reach the server; without it, an empty list of actions
        // would prove little.
        testserver::pumpFrames(200);
        EXPECT_TRUE(actions().empty());
        EXPECT_FALSE(view->isScoll());
        EXPECT_FALSE(anyReelMoving());
        EXPECT_EQ(user->UserInfo->points, c.coins);
        EXPECT_EQ(shop.shops, c.shops);
        EXPECT_EQ(shop.offers, c.offers);
        // Auto-spin ends, with the spin face and the buttons back.
        EXPECT_FALSE(bottom->isAutoSpin);
        EXPECT_TRUE(slot->canClickButton);
        EXPECT_EQ(bottom->spin_stop->selectedIndex(), 0);
    }

    // Coins equal to the bet are enough.
    shop = {};
    user->UserInfo->points = 100;
    server->script(paidSpin(plainGrid()));
    spin(kPaidSpin, 1);
    EXPECT_EQ(user->UserInfo->points, 0);
    EXPECT_TRUE(shop.shops.empty() && shop.offers.empty());
}

TEST_F(SlotViewTest, APaidSpinTakesTheBetUntilItsReplyAndTheWatchdogReconnects) {
    server->script(SpinStep::silence(kPaidSpin));
    spin(kPaidSpin, 1);
    EXPECT_EQ(user->UserInfo->points, kCoins - 100);
    // Taking the bet refreshes the top bar once. A bet given back shows up as a second entry.
    EXPECT_EQ(topBar->golds, std::vector<float>{0});
    // The bet stays on record as pending, which is what lets a cancelled spin return it.
    EXPECT_EQ(view->pendingBet(), 100);

    // No reply: 60 s after the request the scene connects again and logs in; the login result
    // stops the reels.
    advance(59.5);
    // Half a second before the limit, the first connection must still be the only one.
    testserver::pumpFrames(200);
    EXPECT_EQ(server->tcp().acceptedCount(), 1);
    advance(0.6);
    ASSERT_TRUE(testserver::pumpUntil([&] { return server->tcp().acceptedCount() == 2; }));
    // The login result takes the same path as a spin reply, so it shows up as the same step.
    ASSERT_TRUE(testserver::pumpUntil([&] { return view->count("scollSlotsGameVO") == 1; }));
    EXPECT_EQ(view->pendingBet(), 0);
    EXPECT_TRUE(settle());

    // A reply cancels the watchdog and ends the claim on the bet: nothing comes back later.
    server->script(paidSpin(plainGrid()));
    spin(kPaidSpin, 2);
    waitStage(2);
    EXPECT_FALSE(watchdogPending());
    EXPECT_EQ(view->pendingBet(), 0);
    ASSERT_TRUE(settle());
    // The coins after the reply are the reference: a cancel that still returned the bet would
    // leave the player 100 too rich.
    const std::int64_t settled = user->UserInfo->points;
    view->cancelSpin();
    EXPECT_EQ(user->UserInfo->points, settled);
    // Longer than the 60 s limit, so a watchdog that was still running would have opened a third
    // connection.
    advance(61);
    testserver::pumpFrames(200);
    EXPECT_EQ(server->tcp().acceptedCount(), 2);
    EXPECT_TRUE(server->errors().empty()) << server->errors().front();
}

TEST_F(SlotViewTest, ARefusedOrUnsentSpinGivesTheBetBack) {
    // Refused by the server (the scene hands the refusal to cancelSpin).
    server->script(refusal(101004));
    // Auto-spin is on, so that the refusal is also seen to end it.
    bottom->showAutoSpinParticle();
    spin(kPaidSpin, 1);
    ASSERT_TRUE(testserver::pumpUntil([&] { return !view->isScoll(); }));
    EXPECT_EQ(user->UserInfo->points, kCoins);
    // One refresh for taking the bet and one for giving it back.
    EXPECT_EQ(topBar->golds, (std::vector<float>{0, 0}));
    EXPECT_EQ(view->pendingBet(), 0);
    EXPECT_FALSE(view->isMove);
    EXPECT_FALSE(anyReelMoving());
    EXPECT_FALSE(watchdogPending());
    EXPECT_FALSE(bottom->isAutoSpin);
    EXPECT_TRUE(slot->canClickButton);
    EXPECT_EQ(bottom->spin_stop->selectedIndex(), 0);
    // The reels rest on the current result.
    for (int k = 0; k < 5; ++k) {
        std::vector<std::string> ids;
        // A cell without a template is written as a dash, so a gap on a reel shows up as a
        // mismatch.
        for (const auto& vo : view->itemList[k]->showdataProvider())
            ids.push_back(vo->temp ? vo->temp->SymbolsId : "-");
        EXPECT_EQ(ids, plainGrid()[k]) << "reel " << k;
    }
    // Gives a late reel result time to appear; none may follow a refused spin.
    advance(5);
    EXPECT_EQ(view->count("scollSlotsGameVO"), 0);

    // Not sent at all (no connection): the spin ends at once.
    topBar->golds.clear();
    // Without a connection the send fails inside the click itself, so the checks follow directly
    // with no frames in between.
    SocketManager::Instance()->serverRemove(kGameId);
    uikit::Root::inst()->click(bottom->btn_spin);
    EXPECT_FALSE(view->isScoll());
    EXPECT_FALSE(anyReelMoving());
    EXPECT_EQ(user->UserInfo->points, kCoins);
    EXPECT_EQ(topBar->golds, (std::vector<float>{0, 0}));
    EXPECT_FALSE(watchdogPending());
    EXPECT_TRUE(logged(logs, "request 9000000 could not be sent"));
}

TEST_F(SlotViewTest, TheScreenIsWiredToTheBarsAndTheTournamentPanelComesOnce) {
    // The top bar gets the gift-box star and gives its level bar; the settings toggle.
    EXPECT_EQ(topBar->star, view->mainView->getChildByPath("match.boxStar"));
    EXPECT_EQ(view->levelComps, topBar->levelBar());
    ASSERT_NE(view->cSet, nullptr);
    uikit::Root::inst()->click(view->btn_more);
    EXPECT_TRUE(view->cSet->visible());
    uikit::Root::inst()->click(view->btn_more);
    EXPECT_FALSE(view->cSet->visible());

    // A click on the reel area spins.
    server->script(SpinStep::silence(kPaidSpin));
    uikit::Root::inst()->click(view->mainView->getChild("bg_wheel"));
    waitAction(kPaidSpin, 1);
    view->cancelSpin();

    // Writes its calls into the log of the service that made it. It does not own that log, so the
    // panel has to be disposed of while the service is alive.
    struct Panel : SlotMatchPanel {
        explicit Panel(std::vector<std::string>* log) : log(log) {}
        void UpdateStartMatchPlayerData(std::int32_t gameId) override {
            log->push_back("data " + std::to_string(gameId));
        }
        void Dispose() override { log->push_back("dispose"); }
        std::vector<std::string>* log;
    };
    // Reports a match for this game only and hands out a logging panel.
    struct Matches : SlotMatchService {
        bool hasMatch(std::int32_t gameId) override { return gameId == kGameId; }
        std::optional<Standing> runningStanding(std::int32_t) override { return std::nullopt; }
        std::unique_ptr<SlotMatchPanel> makePanel(uikit::Component* parent) override {
            log.push_back(parent ? "made on " + parent->name() : "made nowhere");
            return std::make_unique<Panel>(&log);
        }
        void refreshRank(std::int32_t) override {}
        std::vector<std::string> log;
    } matches;
    // Declared after the matches object, so the service is uninstalled before the object goes
    // away.
    services::ScopedService<SlotMatchService> installed(&matches);
    view->InitMatchComp();
    // The second call must add nothing: the log still holds one panel made and one data update.
    view->InitMatchComp();
    EXPECT_EQ(matches.log, (std::vector<std::string>{"made on match", "data 999"}));
    view->Dispose();
    EXPECT_EQ(matches.log.back(), "dispose");
    EXPECT_EQ(view->matchComp, nullptr);
}

// --- the stop button ---

TEST_F(SlotViewTest, StopOutsideASpinEndsAutoSpinAndRestoresTheFace) {
    // Runs once outside and once inside free spins, as only the lock on the bet differs.
    for (bool freeSpins : {false, true}) {
        SCOPED_TRACE(freeSpins);
        view->isFree = freeSpins;
        bottom->showAutoSpinParticle();
        bottom->setCanClickButton(false);
        view->onStopClick();
        EXPECT_FALSE(bottom->isAutoSpin);
        EXPECT_EQ(bottom->spin_stop->selectedIndex(), 0);
        // In free spins the bet stays locked.
        EXPECT_EQ(slot->canClickButton, !freeSpins);
    }
}

TEST_F(SlotViewTest, StopWhileTheReelsRunStopsThemUpToTheAnticipation) {
    // The same speed-up symbol on reels 2 and 3: the anticipation starts on reel 3.
    server->script(
        paidSpin(Grid{{"A", "B", "A"}, {"A", "U", "B"}, {"U", "A", "B"}, {"B", "A", "B"}, {"A", "B", "A"}}));
    spin(kPaidSpin, 1);
    // The stop has to come after the stage has arrived, since the reels need symbols to stop on.
    waitStage(1);
    view->onStopClick();
    advance(0.5);
    // Indices count from 0. Reels 0 to 2 have stopped within half a second, while 3 and 4 keep
    // running for the anticipation.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(view->itemList[k]->isMove, k >= 3) << "reel " << k;
    // A second press in the same stage changes nothing.
    view->onStopClick();
    // Long enough to show that the second press did not stop reel 3 as well.
    advance(0.2);
    EXPECT_TRUE(view->itemList[3]->isMove);
    EXPECT_TRUE(settle());
}

TEST_F(SlotViewTest, StopDuringTheLineDisplayCutsItShortAndNoLineCycleFollows) {
    server->script(paidSpin(result(plainStage(500, 2))));
    spin(kPaidSpin, 1);
    waitStage(1);
    // The reels are at rest by now but the spin is still open: the lines are on show and the
    // result has not been handed on.
    ASSERT_TRUE(runUntil([&] { return view->isFristShowRewardLine; }, 20));
    EXPECT_TRUE(view->isScoll());
    EXPECT_FALSE(view->isMove);
    const double shown = engine::Time::time();
    view->onStopClick();
    EXPECT_EQ(view->count("resultcomp"), 1);
    // Uncut, the display would last 2 s; after the stop the next step comes within one frame.
    EXPECT_LT(view->first("resultcomp") - shown, kFrame);
    ASSERT_TRUE(settle(1));
    // Looks in the shared timer list for a waiting line-cycle callback. One left there would start
    // the cycle that the stop was meant to suppress.
    EXPECT_EQ(SlotTime::instance()->count({static_cast<SlotBaseView*>(view), &SlotBaseView::autoShowLine}),
              0);
}

TEST_F(SlotViewTest, IdleLinesCycleOneByOneUntilTheNextSpin) {
    server->script(paidSpin(result(plainStage(500, 2))));
    // The second spin wins nothing, so no new cycle can move the index later on.
    server->script(paidSpin(plainGrid()));
    spin(kPaidSpin, 1);
    waitStage(1);
    ASSERT_TRUE(settle());
    // The first line at once, the next every showElementTime, then all of them again.
    EXPECT_EQ(view->showlineindex, 1);
    // The extra 0.05 s puts this and the following readings just past each change, as waits fire
    // slightly late.
    advance(2.05);
    EXPECT_EQ(view->showlineindex, 2);
    advance(2);
    // Both lines have been shown, so the index wraps from 2 back to 0.
    EXPECT_EQ(view->showlineindex, 0);
    advance(2);
    EXPECT_EQ(view->showlineindex, 1);
    spin(kPaidSpin, 2);
    const int index = view->showlineindex;
    // Covers two line intervals; a cycle that was still running would have moved the index.
    advance(4);
    EXPECT_EQ(view->showlineindex, index);
}

// --- automatic spins ---

TEST_F(SlotViewTest, AutoSpinFollowsTheSettledSpinAndWaitsForAModalWindowAndThePause) {
    // Replies are used in the order queued. Only the second wins a line, which gives the one
    // longer pause before the next spin.
    server->script(paidSpin(plainGrid()));
    server->script(paidSpin(result(plainStage(300, 1))));
    server->script(paidSpin(plainGrid()));
    server->script(paidSpin(plainGrid()));
    uikit::Root::inst()->longPress(bottom->btn_spin, 0.6);
    EXPECT_TRUE(bottom->isAutoSpin);
    // The first spin a second after the long press began.
    ASSERT_TRUE(untilSent(1, 2));
    waitAction(kPaidSpin, 1);
    waitStage(1);
    ASSERT_TRUE(settle());

    // No lines: the next spin 0.15 s after the settle.
    ASSERT_TRUE(untilSent(2, 1));
    // Measured between two steps recorded by the view, so the time the test spends on waiting does
    // not count.
    EXPECT_NEAR(view->last("sendSpin") - view->last("checkNextGame"), 0.15, 2 * kFrame);
    waitAction(kPaidSpin, 2);
    // Lines won: 1 s.
    waitStage(2);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(untilSent(3, 2));
    EXPECT_NEAR(view->last("sendSpin") - view->last("checkNextGame"), 1.0, 2 * kFrame);
    waitAction(kPaidSpin, 3);

    // A modal window holds the next spin until it closes.
    waitStage(3);
    auto* window = uikit::create<uikit::Window>();
    window->setContentPane(uikit::create<uikit::Component>());
    window->setModal(true);
    window->show();
    ASSERT_TRUE(settle());
    // Well past the longest automatic delay of 1 s, so a missing fourth spin means it is being
    // held.
    advance(3);
    EXPECT_EQ(view->count("sendSpin"), 3);
    // So does the slot state's pause.
    slot->pasue = true;
    // The pause is set before the window closes, so there is no moment in which neither holds the
    // spin.
    window->hideImmediately();
    advance(1);
    EXPECT_EQ(view->count("sendSpin"), 3);
    slot->pasue = false;
    // The limit is shorter than the usual 0.15 s delay: the overdue spin goes at once and does not
    // wait anew.
    ASSERT_TRUE(untilSent(4, 0.1));
    waitAction(kPaidSpin, 4);
    EXPECT_TRUE(server->errors().empty()) << server->errors().front();
}

// --- what follows a stage ---

TEST_F(SlotViewTest, LinesShowForTwoSecondsThenCollectSymbolsThenTheChainedStage) {
    // Times are in seconds from the moment the reels settled.
    struct Case {
        const char* name;
        std::int64_t win;
        bool collect;
        double resultcomp;  // seconds after the reels settled
        double collectEffect;
        double next;  // the chained stage
    };
    // The lines take 2 s and the collect symbols another 2 s. With both, the effect and the
    // chained stage come at 4 s, while a stage without lines is followed after 0.5 s.
    const std::vector<Case> cases = {
        {"no lines", 0, false, 0, 0, 0.5},
        {"lines", 400, false, 2, 2, 2},
        {"lines and collect symbols", 400, true, 2, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // first finds the earliest record of a step, so those of the previous case have to go.
        view->steps.clear();
        SlotsGameVO first = plainStage(c.win, c.win > 0 ? 1 : 0);
        if (c.collect) {
            // The symbol has to be on the reels and also listed as a collect element.
            first.slotsLineTable->element5s[0].symbols = "S";
            first.collectElements = {CollectElementVO{.symbols = "S", .num = 1}};
        }
        // The second stage wins nothing, so the steps measured here come from the first.
        server->script(chainedSpin({first, plainStage()}));
        const int before = server->count(kPaidSpin);
        spin(kPaidSpin, before + 1);
        waitStage(1);
        ASSERT_TRUE(settle());
        ASSERT_EQ(view->count("scorllNextVO"), 1);
        const double settled = view->first("listPlayEnd");
        // The win presentation (no tier: it hands on at once), then the line display.
        EXPECT_NEAR(view->first("resultcomp") - settled, c.resultcomp, 3 * kFrame);
        // The tolerance is three frames, since several waits follow each other and each may end
        // late.
        EXPECT_NEAR(view->first("showCollectElementstEffect") - settled, c.collectEffect, 3 * kFrame);
        EXPECT_NEAR(view->first("scorllNextVO") - settled, c.next, 3 * kFrame);
        // A chained spin settles once at its very end, not after each stage.
        EXPECT_EQ(view->count("checkNextGame"), 1);
    }
}

TEST_F(SlotViewTest, WhatFollowsAStageInOrder) {
    view->holdFeatures = true;
    // The flags describe the finished stage, next names the step that must come first, and after
    // is its delay in seconds.
    struct Case {
        const char* name;
        std::function<void(SlotsGameResultVO&)> flags;
        bool inRespin;
        const char* next;
        double after;
    };
    // Bonus and jackpot both come before a respin, then the return from respins, and the normal
    // win only when none of them applies. Special symbols are shown for 2 s before their game
    // starts.
    const std::vector<Case> cases = {
        {"bonus before respin", [](SlotsGameResultVO& r) { r.isBouns = 1, r.respinTimes = 1; }, false,
         "showBonusGame", 0},
        {"bonus symbols shown first",
         [](SlotsGameResultVO& r) {
             r.isBouns = 1;
             r.slotsGame->specElements = {cell("X")};
         },
         false, "showBonusGame", 2},
        {"jackpot before respin", [](SlotsGameResultVO& r) { r.isJackPot = 1, r.respinTimes = 1; }, false,
         "showJackPotGame", 0},
        {"jackpot symbols shown first",
         [](SlotsGameResultVO& r) {
             r.isJackPot = 1;
             r.slotsGame->specElements = {cell("J")};
         },
         false, "showJackPotGame", 2},
        {"respin", [](SlotsGameResultVO& r) { r.respinTimes = 1; }, false, "showRespinGame", 0},
        {"respins over", [](SlotsGameResultVO&) {}, true, "respinChangeNormal", 0},
        {"nothing", [](SlotsGameResultVO&) {}, false, "showWin", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotsGameResultVO r = result(plainStage());
        r.points = kCoins;
        c.flags(r);
        scene->setResultvo(r);
        // Puts the view by hand into the state at the end of a stage: the spin is open, the reels
        // are still and no line was won. That leaves the choice to checkOtherGame alone.
        view->slotsGameVO = *r.slotsGame;
        view->hasRewardLine = false;
        view->isRespin = c.inRespin;
        view->setIsScoll(true);
        view->isMove = false;
        view->autoSpintime = -1;
        view->steps.clear();
        const double start = engine::Time::time();
        view->checkOtherGame();
        advance(c.after + 0.1);
        ASSERT_FALSE(view->steps.empty());
        // The first recorded step is compared, so a different one slipping in before it fails the
        // case.
        EXPECT_EQ(view->steps.front().name, c.next);
        EXPECT_NEAR(view->steps.front().at - start, c.after, kFrame);
        view->isRespin = false;
    }
}

TEST_F(SlotViewTest, ABonusHandsOffAfterItsSymbolsAndSettlesWhenItEnds) {
    const Grid grid = with(plainGrid(), {{0, 0}, {1, 0}, {2, 0}}, "X");
    // The scripted bonus is worth 700 and starts from the three X symbols.
    server->script(bonus(grid, "X", 700));
    spin(kPaidSpin, 1);
    waitStage(1);
    ASSERT_TRUE(runUntil([&] { return view->count("showBonusGame") == 1; }, 20));
    EXPECT_NEAR(view->first("showBonusGame") - view->first("listPlayEnd"), 2, 2 * kFrame);
    // The intro's end sends the bonus request; the reels stay.
    ASSERT_TRUE(runUntil([&] { return view->result->visible(); }, 1));
    collect();
    waitAction(kBonus, 1);
    EXPECT_FALSE(anyReelMoving());
    // The machine has no bonus game to show: the spin settles on the bonus result.
    ASSERT_TRUE(testserver::pumpUntil([&] { return view->count("otherGameEnd") == 1; }));
    ASSERT_TRUE(settle());
    // The bonus reply settles the spin without running the reels a second time.
    EXPECT_EQ(view->count("scollSlotsGameVO"), 1);
    EXPECT_EQ(actions(), (std::vector<int>{kPaidSpin, kBonus}));
    // The player's coins are compared with the server's own balance, so a win that is missed or
    // added twice shows up.
    EXPECT_EQ(user->UserInfo->points, server->player().points);
}

// --- free spins and respins ---

TEST_F(SlotViewTest, FreeSpinsFromTheTriggerToTheLast) {
    FreeSpinPlan plan;
    plan.trigger = with(plainGrid(), {{0, 0}, {2, 0}, {4, 0}}, "S");
    plan.freeTimes = 3;
    plan.spin = plainGrid();
    // The total goes from 200 to 200 to 500, so adding nothing and adding onto an earlier win are
    // both covered.
    plan.wins = {200, 0, 300};
    server->script(freeSpins(plan));

    spin(kPaidSpin, 1);
    waitStage(1);
    // The scatters show for showElementTime, then the intro, which waits for the player.
    ASSERT_TRUE(runUntil([&] { return view->count("showFree") == 1; }, 20));
    EXPECT_NEAR(view->first("showFree") - view->first("showWin"), 2, 2 * kFrame);
    // The mode changes only once the player closes the intro, not when it appears.
    EXPECT_FALSE(view->isFree);
    advance(0.5);
    collect();
    EXPECT_TRUE(view->isFree);
    EXPECT_FALSE(view->isLastFree);
    EXPECT_EQ(bottom->freespin_swich->selectedIndex(), 1);
    EXPECT_FALSE(view->isScoll());
    // The spin is over, but the buttons stay locked because the free spins go on by themselves.
    EXPECT_FALSE(slot->canClickButton);

    // Free spin 1 goes by itself, the counter one down before the reply.
    ASSERT_TRUE(untilSent(2, 1));
    // Three free spins were granted, and the first is taken off when it is sent.
    EXPECT_EQ(bottom->text_freespin_times->text(), "2");
    waitAction(kFreeSpin, 1);
    waitStage(2);
    ASSERT_TRUE(settle());
    // Already true with two free spins still to come, so this flag does not mark the final one.
    EXPECT_TRUE(view->isLastFree);
    EXPECT_EQ(message(), "TOTAL WIN");

    // Free spin 2 wins nothing: the counter keeps the total.
    ASSERT_TRUE(untilSent(3, 1));
    // Sending the next free spin must not clear the total, unlike the start of a new round.
    EXPECT_EQ(winText(), "200");
    waitAction(kFreeSpin, 2);
    waitStage(3);
    ASSERT_TRUE(settle());
    EXPECT_EQ(winText(), "200");
    EXPECT_EQ(message(), "TOTAL WIN");

    // The last: its win is added onto the total, then the total win overlay.
    ASSERT_TRUE(untilSent(4, 1));
    waitAction(kFreeSpin, 3);
    waitStage(4);
    ASSERT_TRUE(runUntil([&] { return message() == "+300"; }, 20));
    EXPECT_TRUE(SlotBaseView::eqCloor(messageColor(), view->winaddcolor));
    advance(1);
    // After a second the counter is still on its way from 200 to 500, so it must lie strictly
    // between them.
    const std::int64_t counting = EffectUtil::shownNumber(winText());
    EXPECT_GT(counting, 200);
    EXPECT_LT(counting, 500);
    ASSERT_EQ(view->count("showNormal"), 1);
    // The total win overlay is up, but the mode lasts until the player closes it.
    EXPECT_TRUE(view->isFree);
    collect();
    EXPECT_FALSE(view->isScoll());
    EXPECT_FALSE(view->isFree);
    EXPECT_TRUE(view->isLastFree);
    EXPECT_EQ(bottom->freespin_swich->selectedIndex(), 0);
    EXPECT_TRUE(slot->canClickButton);

    // Leaves room for a surplus request; the list of actions must end with the third free spin.
    advance(3);
    testserver::pumpFrames(100);
    EXPECT_EQ(actions(), (std::vector<int>{kPaidSpin, kFreeSpin, kFreeSpin, kFreeSpin}));
    EXPECT_TRUE(server->errors().empty()) << server->errors().front();
}

TEST_F(SlotViewTest, RespinsEnterTheModeFollowWithoutSettlingAndLeaveIt) {
    RespinPlan plan;
    plan.trigger = plainGrid();
    plan.respinTimes = 2;
    plan.wins = {100, 200};
    server->script(respins(plan));

    spin(kPaidSpin, 1);
    waitStage(1);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(view->isRespin);
    EXPECT_FALSE(view->isLastRespin);
    // Settles and coins are noted after the trigger, because neither may change while respins are
    // left.
    const int settles = view->count("checkNextGame");
    const std::int64_t coins = user->UserInfo->points;

    // The first respin is sent by the automatic clock, the second at once after the first's stage.
    ASSERT_TRUE(untilSent(2, 1));
    waitAction(kRespin, 1);
    waitStage(2);
    ASSERT_TRUE(untilSent(3, 20));
    waitAction(kRespin, 2);
    EXPECT_EQ(view->count("checkNextGame"), settles);
    // The first respin has won 100, yet the coins stay as they were until the series is over.
    EXPECT_EQ(user->UserInfo->points, coins);

    waitStage(3);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(view->isRespin);
    // Turns true as the mode ends, which keeps the message at TOTAL WIN for the last win.
    EXPECT_TRUE(view->isLastRespin);
    EXPECT_EQ(message(), "TOTAL WIN");
    advance(3);
    testserver::pumpFrames(100);
    EXPECT_EQ(actions(), (std::vector<int>{kPaidSpin, kRespin, kRespin}));
    EXPECT_TRUE(server->errors().empty()) << server->errors().front();
}

// --- the bar's win counter and message ---

TEST_F(SlotViewTest, WinMessageAndColourFollowTheCounter) {
    EXPECT_EQ(message(), "Playing 25 lines + Feature");
    // The three flags and the counter text are the state before the win; the rest is the message,
    // its colour and the final count.
    struct Case {
        const char* name;
        bool freeSpins, respins, afterRespins;
        const char* counter;  // what the counter shows before
        std::int64_t win;
        const char* text;
        bool addColour;
        const char* counted;
    };
    // Only a counter that already shows a number gives the plus form: 2,000 and a win of 1,234 end
    // at 3,234. With an empty counter the mode alone picks the wording.
    const std::vector<Case> cases = {
        {"first win", false, false, false, "", 1500, "WIN", false, "1,500"},
        {"free spins", true, false, false, "", 1500, "TOTAL WIN", false, "1,500"},
        {"respins", false, true, false, "", 20, "TOTAL WIN", false, "20"},
        {"right after respins", false, false, true, "", 20, "TOTAL WIN", false, "20"},
        {"onto a total", true, false, false, "2,000", 1234, "+1,234", true, "3,234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes the counter, message and colour of the previous case, so each starts from the idle
        // bar.
        view->clearWinPoints();
        EXPECT_EQ(winText(), "");
        EXPECT_EQ(message(), "Playing 25 lines + Feature");
        EXPECT_TRUE(SlotBaseView::eqCloor(messageColor(), view->winmesscolor));
        view->isFree = c.freeSpins;
        view->isRespin = c.respins;
        view->isLastRespin = c.afterRespins;
        // The earlier total is given as displayed text, thousands comma included, and the view
        // adds onto it.
        bottom->text_win->setText(c.counter);
        view->addWinPoints(c.win, 1, false);
        EXPECT_EQ(message(), c.text);
        EXPECT_TRUE(
            SlotBaseView::eqCloor(messageColor(), c.addColour ? view->winaddcolor : view->winmesscolor));
        advance(1.1);
        EXPECT_EQ(winText(), c.counted);
    }
    // Nothing to add: nothing changes.
    view->addWinPoints(0, 1, false);
    // Still the message of the last case, as a win of 0 leaves the bar alone.
    EXPECT_EQ(message(), "+1,234");
    view->clearWinPoints();
    EXPECT_TRUE(SlotBaseView::eqCloor(messageColor(), view->winmesscolor));
}

TEST_F(SlotViewTest, TheLineSoundFollowsTheWinToBetRatio) {
    auto row = std::make_shared<LocalDB::GameConfigTempData>();
    // Three limits make four bands, each with its own entry in Sound. A ratio equal to a limit
    // belongs to the band above it: 4 picks win0, 10 picks win2 and 25 picks win3.
    row->WinMultiple = {5, 10, 20};
    row->Sound = {"win0", "win1", "win2", "win3"};
    // Has a sound for the lowest band only, so a high ratio in free spins points past its end.
    row->FreeSpinSound = {"free0"};
    slot->gameConfigTemp = row;
    struct Case {
        const char* name;
        std::int64_t win, bet;
        bool freeSpins;
        std::vector<std::string> played;
        float length;
    };
    // A band without a sound plays nothing and gives length 0. So does a bet of 0, for which there
    // is no ratio.
    const std::vector<Case> cases = {
        {"4 x bet", 400, 100, false, {"win0"}, 1},
        {"10 x bet", 1000, 100, false, {"win2"}, 2},
        {"25 x bet", 2500, 100, false, {"win3"}, 2.5f},
        {"free spins", 400, 100, true, {"free0"}, 1.25f},
        {"free spins past their sounds", 2500, 100, true, {}, 0},
        {"no bet", 400, 0, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->slotsGameVO = plainStage(c.win, 1);
        view->isFree = c.freeSpins;
        bottom->nowBet = c.bet;
        sounds.played.clear();
        // The method returns the length of the sound it started, which must fit the name logged
        // below.
        EXPECT_FLOAT_EQ(view->showRewardlinesSound(), c.length);
        EXPECT_EQ(sounds.played, c.played);
    }
    // The last case left a win of 400, and the bet is set to 100 again, so only the missing limits
    // can account for the 0.
    row->WinMultiple.clear();
    bottom->nowBet = 100;
    EXPECT_EQ(view->showRewardlinesSound(), 0);
}
