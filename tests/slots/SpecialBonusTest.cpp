#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "BarStandIns.h"
#include "MachineHarness.h"
#include "ReelCells.h"
#include "engine/Time.h"
#include "slots/engine/SpecialBonus.h"
#include "ui/EffectUtil.h"
#include "ui/SceneWindowMgr.h"
#include "uikit/RichTextField.h"
#include "wire/WireCodec.h"

// The special bonus of the test machine against its game server: a spin's offer, the purchase, the
// three multiplier reels and the result, and each way a purchase can fail.

namespace spins = testserver::spins;
using Grid = spins::Grid;
using testserver::SpinStep;

namespace {

constexpr std::int64_t kWin = 1000;  // twice the bet: no win tier holds the cycle
constexpr std::int64_t kPrice = 20;
constexpr std::int64_t kNoResultGems = 44;  // what a reply without a result says the gems are

// A spin that wins kWin on the middle row and offers the special bonus for kPrice gems.
SlotsGameResultVO offeringResult() {
    const Grid grid = spins::with(MachineHarness::restGrid(), {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}, "K");
    SlotsGameResultVO r = spins::result(spins::stage(grid, {spins::line({1, 1, 1, 1, 1}, "K", kWin)}));
    r.isBurts = 1;
    r.burtsNeedJabe = kPrice;
    return r;
}

const std::set<std::string> kMultipliers = {"1", "2", "3", "5", "10", "15"};

}  // namespace

class SpecialBonusTest : public MachineHarness {
protected:
    struct Shop : MachineShop {
        void showShop(int shopType, bool modal) override { shown.push_back({shopType, modal}); }
        void RequestPayData(int, bool) override {}
        std::vector<std::pair<int, bool>> shown;
    };
    struct Notices : SlotPushService {
        void DelayShowNext() override {}
        void PushMine() override { ++mine; }
        int mine = 0;
    };

    void SetUp() override {
        MachineHarness::SetUp();
        MVC::AppReg::Instance()->facade().view().RegisterObserver(
            "UPDATA_RESULT", this, [this](const mvc::Notification&) { ++resultUpdates; });
    }
    void TearDown() override {
        MVC::AppReg::Instance()->facade().view().RemoveObserver("UPDATA_RESULT", this);
        MachineHarness::TearDown();
    }

    // The machine at rest, then a spin whose settle opens the offer (its opening animation over).
    void reachOffer() {
        startOnRest();
        ASSERT_FALSE(HasFatalFailure());
        spinToOffer();
    }
    void spinToOffer() {
        server->script(spins::paidSpin(offeringResult()));
        coinsBefore = coins();
        ASSERT_NO_FATAL_FAILURE(spin());
        advanceUntil([&] { return offer() && offer()->isShowing(); }, 15);
        ASSERT_TRUE(offer() && offer()->isShowing()) << "no offer after the spin";
        advance(0.5);
        sounds.clear();
        resultUpdates = 0;
    }

    static SceneWindowMgr* windows() { return SceneWindowMgr::instance(); }
    static SpecialBonusAlert* offer() { return windows()->FindWin<SpecialBonusAlert>(); }
    static SpecialBonusWindow* reels() { return windows()->FindWin<SpecialBonusWindow>(); }
    static SpecialBonusResult* result() { return windows()->FindWin<SpecialBonusResult>(); }
    template <class W>
    static bool open() {
        return windows()->IsOpen<W>();
    }

    bool pressPay() { return offer() && press(offer()->btn_pay); }
    bool pressClose() { return offer() && press(offer()->btn_close); }
    // Waits (without time) until the scene has had the answer to the purchase.
    bool purchased() {
        return pumpUntil([&] { return deliveredCount(spins::kBurst) >= 1; });
    }

    // The symbol ids the special bonus reels show, reel by reel, top first.
    std::vector<std::vector<std::string>> bonusWindow() const {
        std::vector<std::vector<std::string>> shown;
        for (SpecialBonusList* reel : reels()->itemList) {
            std::vector<std::string> ids;
            for (SlotBaseListItem* cell : visibleCells(reel))
                ids.push_back(cell->vo() && cell->vo()->temp ? cell->vo()->temp->SymbolsId : "-");
            shown.push_back(ids);
        }
        return shown;
    }
    bool bonusReelsMoving() const {
        return std::any_of(reels()->itemList.begin(), reels()->itemList.end(),
                           [](SlotBaseList* r) { return r->isMove || tween::isTweening(r); });
    }
    // Touch-down and release on the reel window's spin button.
    bool touchSpin() {
        const bool down = reels() && uikit::Root::inst()->press(reels()->spinbtn);
        uikit::Root::inst()->release();
        return down;
    }
    std::string resultCount() const { return result()->text_result->text(); }
    bool alerted(const std::string& text) const {
        return std::any_of(alerts.begin(), alerts.end(), [&](const Box& b) { return b.text == text; });
    }
    // The machine takes a new spin: the bar is free again and the server gets it.
    void playsOn() {
        server->script(spins::paidSpin(restGrid()));
        spin();
    }
    // Spins the open reel window through to its result and waits until that has closed; the times
    // the result showed.
    std::string spinToTheEnd() {
        if (!touchSpin()) return "<no spin>";
        advanceUntil([&] { return open<SpecialBonusResult>(); }, 20);
        if (!open<SpecialBonusResult>()) return "<no result>";
        const std::string times = result()->text_times->text();
        advanceUntil([&] { return !result()->isShowing(); }, 10);
        return times;
    }
    // A reply of the game server that it never sent itself (a late or kept-back one).
    void pushBurst(const SlotsGameResultVO& r, std::vector<std::int32_t> ids, std::int64_t gems) {
        MessageVO reply;
        reply.action = spins::kBurst;
        reply.data = spins::resultParams(r);
        reply.data->intValues = std::move(ids);
        reply.data->longValues = {0, gems};
        server->push(reply);
    }

    Shop shop;
    Notices notices;
    services::ScopedService<SlotShopService> shopIn{&shop};
    services::ScopedService<SlotPushService> noticesIn{&notices};
    std::int64_t coinsBefore = 0;
    int resultUpdates = 0;  // "UPDATA_RESULT" since the offer opened
};

TEST_F(SpecialBonusTest, APaidOfferSpinsTheChosenSymbolsAndCreditsTheirSumTimesTheWin) {
    reachOffer();
    ASSERT_FALSE(HasFatalFailure());
    server->script(spins::burst({2, 3, 5}));
    EXPECT_TRUE(offer()->modal());
    EXPECT_EQ(
        offer()->mess->text(),
        "Congratulations on your Bonus   <img src='ui://Common/icon_jinbi_small'/> <font face='arial' "
        "size='20'  color='#ffff66'>1,000</font></br>You can pay <img src = 'ui://Common/icon_yu_small' "
        "/><font face = 'arial' size = '20'  color ='#ffff66' >20 </font > for the chance to win more "
        "</br>bonus, Do you want to pay for it ? ");
    EXPECT_EQ(coins(), coinsBefore - kBet + kWin);

    // A double tap sends one purchase: the button is off while it is under way.
    ASSERT_TRUE(pressPay());
    EXPECT_FALSE(pressPay());
    EXPECT_TRUE(offer()->purchasePending());
    ASSERT_TRUE(purchased());
    frames(2);
    EXPECT_EQ(server->count(spins::kBurst), 1);
    EXPECT_EQ(user->UserInfo->jabe, 50 - kPrice);

    advance(0.5);
    EXPECT_FALSE(open<SpecialBonusAlert>());
    ASSERT_TRUE(open<SpecialBonusWindow>());
    EXPECT_EQ(bonusWindow(), (std::vector<std::vector<std::string>>(3, {"0", "15", "0"})));
    // The reels draw from the multipliers only: the "0" row (type 88) shows but is never drawn.
    std::set<std::string> pool;
    for (const auto& row : reels()->allSymbolsTemp)
        pool.insert(row->SymbolsId);
    EXPECT_EQ(pool, kMultipliers);

    // The touch-down plays the button's clip; its end starts the reels, and a second touch is lost.
    ASSERT_TRUE(touchSpin());
    EXPECT_FALSE(touchSpin());
    advance(0.5);
    EXPECT_FALSE(bonusReelsMoving());
    advance(0.5);
    EXPECT_TRUE(bonusReelsMoving());
    EXPECT_EQ(sounds.count("mp3_whirringreel_specialbonus"), 1);
    advanceUntil([&] { return !bonusReelsMoving(); }, 15);
    const double settled = now();
    EXPECT_EQ(sounds.count("mp3_Reelstop_specialbonus"), 3);

    // Each chosen symbol rests in the middle row; the rows around it are multipliers drawn at random.
    const auto shown = bonusWindow();
    ASSERT_EQ(shown.size(), 3u);
    const std::string chosen[] = {"2", "3", "5"};
    for (std::size_t k = 0; k < 3; ++k) {
        ASSERT_EQ(shown[k].size(), 3u) << "reel " << k;
        EXPECT_EQ(shown[k][1], chosen[k]) << "reel " << k;
        EXPECT_TRUE(kMultipliers.count(shown[k][0]) && kMultipliers.count(shown[k][2]))
            << "reel " << k << ": " << shown[k][0] << ", " << shown[k][2];
    }

    // 1.5 s after the last reel the result shows the sum of the ids and counts to it times the win.
    advanceUntil([&] { return open<SpecialBonusResult>(); }, 5);
    EXPECT_NEAR(now() - settled, SpecialBonusWindow::kResultDelay, kSlack);
    EXPECT_EQ(result()->text_times->text(), "10");
    EXPECT_EQ(sounds.count("mp3_winloop_specialbonus"), 1);
    EXPECT_EQ(notices.mine, 1);
    advance(2);
    const std::int64_t midway = EffectUtil::shownNumber(resultCount());
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 10 * kWin);
    advance(2.05);
    EXPECT_EQ(resultCount(), "10,000");
    const double counted = now();

    // Closed 3 s after the count, the machine applies the purchase's result and plays on.
    EXPECT_EQ(coins(), coinsBefore - kBet + kWin);
    advanceUntil([&] { return !result()->isShowing(); }, 5);
    EXPECT_NEAR(now() - counted, SpecialBonusResult::kCloseDelay + AppWindowBase::kAnimationTime, kSlack);
    EXPECT_EQ(coins(), coinsBefore - kBet + 10 * kWin);
    EXPECT_EQ(coins(), server->player().points);
    EXPECT_EQ(user->UserInfo->jabe, server->player().jabe);
    EXPECT_EQ(user->UserInfo->jabe, 50 - kPrice);
    EXPECT_EQ(scene->resultvo()->isBurts, 0);
    playsOn();
    EXPECT_EQ(server->count(spins::kBurst), 1);
    EXPECT_TRUE(server->errors().empty()) << server->errors().front();
}

TEST_F(SpecialBonusTest, TooFewGemsOpenTheGemShopAndSendNothing) {
    reachOffer();
    ASSERT_FALSE(HasFatalFailure());
    user->UserInfo->jabe = kPrice - 1;
    ASSERT_TRUE(pressPay());
    frames(5);
    EXPECT_EQ(shop.shown, (std::vector<std::pair<int, bool>>{{SlotShopService::JODGE, false}}));
    EXPECT_FALSE(offer()->purchasePending());
    EXPECT_TRUE(open<SpecialBonusAlert>());
    ASSERT_TRUE(pressClose());
    advance(0.5);
    playsOn();
    EXPECT_EQ(server->count(spins::kBurst), 0);
}

TEST_F(SpecialBonusTest, ClosingTheOfferAppliesTheResultWithoutIt) {
    reachOffer();
    ASSERT_FALSE(HasFatalFailure());
    // The offer stopped the result's settling before the bar was freed.
    EXPECT_FALSE(slot->canClickButton);
    EXPECT_FALSE(bar()->btn_maxbet->enabled());
    ASSERT_TRUE(pressClose());
    advance(0.5);
    EXPECT_EQ(resultUpdates, 1);
    EXPECT_TRUE(slot->canClickButton);
    EXPECT_TRUE(bar()->btn_maxbet->enabled());
    EXPECT_FALSE(open<SpecialBonusAlert>());
    EXPECT_FALSE(open<SpecialBonusWindow>());
    EXPECT_EQ(scene->resultvo()->isBurts, 0);
    EXPECT_EQ(coins(), coinsBefore - kBet + kWin);
    playsOn();
    EXPECT_EQ(server->count(spins::kBurst), 0);
}

TEST_F(SpecialBonusTest, AnUnansweredPurchaseGivesTheOfferBackAndALateReplyStillOpensTheReels) {
    reachOffer();
    ASSERT_FALSE(HasFatalFailure());
    server->script({SpinStep::silence(spins::kBurst), SpinStep::silence(spins::kBurst)});
    // The wait is the player's: slowed game time does not stretch it.
    engine::Time::setTimeScale(0.5f);
    ASSERT_TRUE(pressPay());
    ASSERT_TRUE(pumpUntil([&] { return server->count(spins::kBurst) == 1; }));
    advance(SpecialBonusAlert::kPurchaseTimeout - 1);
    EXPECT_TRUE(offer()->purchasePending());
    EXPECT_FALSE(alerted(SpecialBonusAlert::kTimeoutMessage));
    advance(1.1);
    EXPECT_FALSE(offer()->purchasePending());
    EXPECT_TRUE(alerted(SpecialBonusAlert::kTimeoutMessage));
    EXPECT_TRUE(open<SpecialBonusAlert>());
    engine::Time::setTimeScale(1);

    // Another try; then the first one's refusal comes: the second still waits, pay stays off.
    ASSERT_TRUE(pressPay());
    ASSERT_TRUE(pumpUntil([&] { return server->count(spins::kBurst) == 2; }));
    MessageVO refusal;
    refusal.action = spins::kBurst;
    refusal.phase = 3;
    refusal.errorCode = testserver::kBurstNoGems;
    server->push(refusal);
    ASSERT_TRUE(pumpUntil([&] { return deliveredCount(spins::kBurst) == 1; }));
    frames(2);
    EXPECT_TRUE(offer()->purchasePending());
    EXPECT_FALSE(offer()->btn_pay->enabled());
    EXPECT_FALSE(alerted(SpecialBonusAlert::refusedMessage(testserver::kBurstNoGems)));
    EXPECT_TRUE(shop.shown.empty());

    // The reply the server kept back comes now: it is applied as any reply.
    SlotsGameResultVO late = offeringResult();
    late.isBurts = 0;
    pushBurst(late, {1, 1, 1}, 50 - kPrice);
    ASSERT_TRUE(pumpUntil([&] { return deliveredCount(spins::kBurst) == 2; }));
    advance(0.5);
    EXPECT_FALSE(open<SpecialBonusAlert>());
    EXPECT_TRUE(open<SpecialBonusWindow>());
    EXPECT_EQ(user->UserInfo->jabe, 50 - kPrice);
}

TEST_F(SpecialBonusTest, AReplyDuringTheNextSpinOnlyTakesTheGems) {
    reachOffer();
    ASSERT_FALSE(HasFatalFailure());
    server->script(SpinStep::silence(spins::kBurst));
    ASSERT_TRUE(pressPay());
    ASSERT_TRUE(pumpUntil([&] { return server->count(spins::kBurst) == 1; }));
    // The player gives up waiting and spins on; the spin's reply is held back for now.
    ASSERT_TRUE(pressClose());
    advance(0.5);
    server->script(SpinStep::silence(spins::kPaidSpin));
    ASSERT_TRUE(pressSpin());
    ASSERT_TRUE(pumpUntil([&] { return server->count(spins::kPaidSpin) == 2; }));
    ASSERT_TRUE(view()->isScoll());
    ASSERT_EQ(watchdogs(), 1);

    SlotsGameResultVO late = offeringResult();
    late.isBurts = 0;
    late.points = 1;
    pushBurst(late, {2, 3, 5}, 7);
    ASSERT_TRUE(pumpUntil([&] { return deliveredCount(spins::kBurst) == 1; }));
    EXPECT_EQ(user->UserInfo->jabe, 7);
    // The spin still waits for its own reply, its watchdog armed.
    EXPECT_EQ(watchdogs(), 1);
    advance(0.5);
    EXPECT_FALSE(open<SpecialBonusWindow>());
    EXPECT_TRUE(view()->isScoll());

    SlotsGameResultVO spun = spins::result(spins::stage(restGrid()));
    spun.betNum = kBet;
    spun.points = coins() - kBet;
    spun.jabe = 7;
    MessageVO reply;
    reply.action = spins::kPaidSpin;
    reply.data = spins::resultParams(spun);
    server->push(reply);
    ASSERT_TRUE(waitReplies(spins::kPaidSpin, 2));
    EXPECT_EQ(watchdogs(), 0);
    advanceUntil([&] { return !view()->isScoll(); }, 15);
    EXPECT_EQ(reelWindow(), restGrid());
    EXPECT_EQ(coins(), spun.points);
}

TEST_F(SpecialBonusTest, ASecondOfferReusesTheWindowsFromTheStartWithTheRepliesWin) {
    reachOffer();
    ASSERT_FALSE(HasFatalFailure());
    server->script(spins::burst({2, 3, 5}));
    ASSERT_TRUE(pressPay());
    ASSERT_TRUE(purchased());
    advance(0.5);
    ASSERT_TRUE(open<SpecialBonusWindow>());
    SpecialBonusAlert* const firstOffer = offer();
    SpecialBonusWindow* const firstReels = reels();
    ASSERT_EQ(spinToTheEnd(), "10");
    SpecialBonusResult* const firstResult = result();
    EXPECT_EQ(resultCount(), "10,000");
    playsOn();
    ASSERT_FALSE(HasFatalFailure());
    advanceUntil([&] { return !view()->isScoll(); }, 15);
    frames(2);

    spinToOffer();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(offer(), firstOffer);
    EXPECT_FALSE(offer()->purchasePending());
    EXPECT_TRUE(offer()->btn_pay->enabled());
    // The server's result of the purchase carries a win of its own: that is the one multiplied.
    SlotsGameResultVO bought = offeringResult();
    bought.isBurts = 0;
    bought.burtsNeedJabe = 0;
    bought.winPoints = 3 * kWin;
    SpinStep step = spins::burst({1, 1, 1});
    step.reply.data = {net::encode(bought)};
    server->script(step);
    ASSERT_TRUE(pressPay());
    ASSERT_TRUE(waitReplies(spins::kBurst, 2));
    advance(0.5);
    ASSERT_TRUE(open<SpecialBonusWindow>());
    EXPECT_EQ(reels(), firstReels);
    EXPECT_EQ(reels()->win, 3 * kWin);
    EXPECT_TRUE(reels()->spinbtn->enabled());
    EXPECT_EQ(bonusWindow(), (std::vector<std::vector<std::string>>(3, {"0", "15", "0"})));

    ASSERT_TRUE(touchSpin());
    advanceUntil([&] { return open<SpecialBonusResult>(); }, 20);
    ASSERT_TRUE(open<SpecialBonusResult>());
    EXPECT_EQ(result(), firstResult);
    EXPECT_EQ(result()->text_times->text(), "3");
    // Counted afresh from 0, not on from the last total.
    advance(2);
    const std::int64_t midway = EffectUtil::shownNumber(resultCount());
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 9 * kWin);
    advanceUntil([&] { return !result()->isShowing(); }, 10);
    EXPECT_EQ(resultCount(), "9,000");
    EXPECT_EQ(coins(), server->player().points);
    EXPECT_EQ(user->UserInfo->jabe, 50 - 2 * kPrice);
    playsOn();
    EXPECT_TRUE(server->errors().empty()) << server->errors().front();
}

TEST_F(SpecialBonusTest, AMultipliedWinBeyondTheRangeStopsAtTheLargestCount) {
    reachOffer();
    ASSERT_FALSE(HasFatalFailure());
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    SlotsGameResultVO bought = offeringResult();
    bought.isBurts = 0;
    bought.winPoints = kMax / 10;
    SpinStep step = spins::burst({15, 15, 15});
    step.reply.data = {net::encode(bought)};
    server->script(step);
    ASSERT_TRUE(pressPay());
    ASSERT_TRUE(purchased());
    advance(0.5);
    EXPECT_EQ(spinToTheEnd(), "45");
    EXPECT_EQ(resultCount(), "9,223,372,036,854,775,807");
    EXPECT_EQ(server->player().points, kMax);
    EXPECT_EQ(coins(), kMax);
}

TEST_F(SpecialBonusTest, AResultShownAgainWhileItCountsClosesOnlyAfterTheNewCount) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    resultUpdates = 0;
    ASSERT_NE(SpecialBonusResult::Open(2, kWin), nullptr);
    advance(2);
    ASSERT_NE(SpecialBonusResult::Open(3, kWin), nullptr);
    const double shownAgain = now();
    EXPECT_EQ(result()->text_times->text(), "3");
    advanceUntil([&] { return resultCount() == "3,000"; }, 6);
    EXPECT_NEAR(now() - shownAgain, SpecialBonusResult::kCountTime, kSlack);
    advanceUntil([&] { return !result()->isShowing(); }, 6);
    EXPECT_NEAR(
        now() - shownAgain,
        SpecialBonusResult::kCountTime + SpecialBonusResult::kCloseDelay + AppWindowBase::kAnimationTime,
        kSlack);
    EXPECT_EQ(resultUpdates, 1);
}

TEST_F(SpecialBonusTest, ARefusalAfterTheOfferWasClosedOpensNoShop) {
    reachOffer();
    ASSERT_FALSE(HasFatalFailure());
    testserver::GamePlayer poor = server->player();
    poor.jabe = kPrice - 1;
    server->setPlayer(poor);
    // Closed before the answer is in: it finds no offer to give back.
    ASSERT_TRUE(pressPay());
    ASSERT_TRUE(pressClose());
    ASSERT_TRUE(purchased());
    frames(2);
    EXPECT_TRUE(shop.shown.empty());
    EXPECT_FALSE(alerted(SpecialBonusAlert::refusedMessage(testserver::kBurstNoGems)));
    advance(0.5);
    EXPECT_FALSE(open<SpecialBonusAlert>());
    playsOn();
}

TEST_F(SpecialBonusTest, AnotherTryAfterTheTimeOutBuysWithTheServersOwnDraw) {
    reachOffer();
    ASSERT_FALSE(HasFatalFailure());
    server->script(SpinStep::silence(spins::kBurst));
    ASSERT_TRUE(pressPay());
    ASSERT_TRUE(pumpUntil([&] { return server->count(spins::kBurst) == 1; }));
    advance(SpecialBonusAlert::kPurchaseTimeout + 0.1);
    ASSERT_TRUE(pressPay());
    ASSERT_TRUE(pumpUntil([&] { return deliveredCount(spins::kBurst) == 1; }));
    EXPECT_EQ(server->count(spins::kBurst), 2);
    advance(0.5);
    ASSERT_TRUE(open<SpecialBonusWindow>());
    const std::vector<std::int32_t> drawn = reels()->res;
    ASSERT_EQ(drawn.size(), 3u);
    for (std::int32_t id : drawn)
        EXPECT_TRUE(kMultipliers.count(std::to_string(id))) << id;
    ASSERT_TRUE(touchSpin());
    advanceUntil([&] { return open<SpecialBonusResult>(); }, 20);
    EXPECT_EQ(result()->text_times->text(), std::to_string(drawn[0] + drawn[1] + drawn[2]));
    advanceUntil([&] { return !result()->isShowing(); }, 10);
    EXPECT_EQ(coins(), coinsBefore - kBet + (drawn[0] + drawn[1] + drawn[2]) * kWin);
    EXPECT_EQ(coins(), server->player().points);
    EXPECT_EQ(user->UserInfo->jabe, 50 - kPrice);
}

// A refusal gives the offer back with the server's code; the server's count of too few gems also
// opens the gem shop.
struct Refusal {
    const char* name;
    bool serverShortOfGems;  // else the server is scripted to refuse with `code`
    int code;
    bool shop;
};

void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

class SpecialBonusRefusal : public SpecialBonusTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SpecialBonusRefusal, GivesTheOfferBack) {
    const Refusal& c = GetParam();
    reachOffer();
    ASSERT_FALSE(HasFatalFailure());
    if (c.serverShortOfGems) {
        testserver::GamePlayer poor = server->player();
        poor.jabe = kPrice - 1;
        server->setPlayer(poor);
    } else {
        server->script(SpinStep::refuse(spins::kBurst, c.code));
    }
    ASSERT_TRUE(pressPay());
    ASSERT_TRUE(purchased());
    frames(2);
    EXPECT_FALSE(offer()->purchasePending());
    EXPECT_TRUE(offer()->btn_pay->enabled());
    EXPECT_TRUE(alerted(SpecialBonusAlert::refusedMessage(c.code)));
    if (c.shop)
        EXPECT_EQ(shop.shown, (std::vector<std::pair<int, bool>>{{SlotShopService::JODGE, true}}));
    else
        EXPECT_TRUE(shop.shown.empty());
    advance(0.5);
    EXPECT_TRUE(open<SpecialBonusAlert>());
    EXPECT_FALSE(open<SpecialBonusWindow>());
    // Still the machine's: closing it plays on.
    ASSERT_TRUE(pressClose());
    advance(0.5);
    playsOn();
    // The server's own count of the gems is its rule, not a fault of the client.
    EXPECT_TRUE(server->errors().empty()) << server->errors().front();
    EXPECT_EQ(server->log().size(), c.serverShortOfGems ? 1u : 0u);
    EXPECT_EQ(server->player().jabe, c.serverShortOfGems ? kPrice - 1 : 50);
}

INSTANTIATE_TEST_SUITE_P(Codes, SpecialBonusRefusal,
                         ::testing::Values(Refusal{"TooFewGems", true, testserver::kBurstNoGems, true},
                                           Refusal{"Other", false, 101006, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Replies the reels cannot use: without a result the offer is given back; with too few or unknown
// symbols the purchase's result applies without the reels.
struct BadReply {
    const char* name;
    SpinStep (*step)();
    bool offerBack;
};

void PrintTo(const BadReply& c, std::ostream* os) {
    *os << c.name;
}

class SpecialBonusBadReply : public SpecialBonusTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(SpecialBonusBadReply, NeverStallsTheMachine) {
    const BadReply& c = GetParam();
    reachOffer();
    ASSERT_FALSE(HasFatalFailure());
    server->script(c.step());
    ASSERT_TRUE(pressPay());
    ASSERT_TRUE(purchased());
    advance(0.5);
    EXPECT_FALSE(open<SpecialBonusWindow>());
    EXPECT_EQ(open<SpecialBonusAlert>(), c.offerBack);
    if (c.offerBack) {
        EXPECT_FALSE(offer()->purchasePending());
        EXPECT_TRUE(alerted(SpecialBonusAlert::kUnreadableMessage));
        // Nothing was sold, yet the gem count the reply carries is the server's.
        EXPECT_EQ(user->UserInfo->jabe, kNoResultGems);
        EXPECT_EQ(server->player().jabe, 50);
        ASSERT_TRUE(pressClose());
        advance(0.5);
    } else {
        EXPECT_EQ(coins(), server->player().points);
        EXPECT_EQ(user->UserInfo->jabe, server->player().jabe);
    }
    playsOn();
}

namespace {

SpinStep withoutResult() {
    SpinStep s = SpinStep::params(spins::kBurst, ParamVO{});
    s.reply.intValues = {2, 3, 5};
    s.reply.longValues = {0, kNoResultGems};
    s.stampPlayer = false;  // sent as it stands
    return s;
}
SpinStep twoSymbols() {
    return spins::burst({2, 3});
}
SpinStep unknownSymbol() {
    return spins::burst({2, 7, 5});
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Replies, SpecialBonusBadReply,
                         ::testing::Values(BadReply{"NoResult", &withoutResult, true},
                                           BadReply{"TwoSymbols", &twoSymbols, false},
                                           BadReply{"UnknownSymbol", &unknownSymbol, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpecialBonusText, TheOfferGroupsItsNumbersAndLeavesZeroEmpty) {
    const std::string big = SpecialBonusAlert::offerText(1'234'567, 12'000);
    EXPECT_NE(big.find("'#ffff66'>1,234,567</font>"), std::string::npos);
    EXPECT_NE(big.find("'#ffff66' >12,000 </font >"), std::string::npos);
    const std::string zero = SpecialBonusAlert::offerText(0, 0);
    EXPECT_NE(zero.find("'#ffff66'></font>"), std::string::npos);
    EXPECT_NE(zero.find("'#ffff66' > </font >"), std::string::npos);
}
