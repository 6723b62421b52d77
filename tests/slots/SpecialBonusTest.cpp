#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "MachineHarness.h"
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

constexpr std::int64_t kBet = 500;
constexpr std::int64_t kWin = 1000;  // twice the bet: no win tier holds the cycle
constexpr std::int64_t kPrice = 20;
constexpr double kSlack = 0.1;

Grid restGrid() {
    return {{"A", "K", "B"}, {"Q", "B", "K"}, {"B", "Q", "A"}, {"K", "A", "Q"}, {"Q", "K", "B"}};
}

// A spin that wins kWin on the middle row and offers the special bonus for kPrice gems.
SlotsGameResultVO offeringResult() {
    const Grid grid = spins::with(restGrid(), {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}, "K");
    SlotsGameResultVO r = spins::result(spins::stage(grid, {spins::line({1, 1, 1, 1, 1}, "K", kWin)}));
    r.isBurts = 1;
    r.burtsNeedJabe = kPrice;
    return r;
}

const std::set<std::string> kMultipliers = {"1", "2", "3", "5", "10", "15"};

}  // namespace

class SpecialBonusTest : public MachineHarness {
protected:
    struct Shop : SlotShopService {
        void showShop(int shopType, bool modal) override { shown.push_back({shopType, modal}); }
        void RequestPayData(int, bool) override {}
        std::vector<std::pair<int, bool>> shown;
    };
    struct Notices : SlotPushService {
        void DelayShowNext() override {}
        void PushMine() override { ++mine; }
        int mine = 0;
    };

    // The machine at rest, then a spin whose settle opens the offer (its opening animation over).
    void reachOffer() {
        SlotsGameResultVO last = spins::result(spins::stage(restGrid()));
        last.betNum = kBet;
        last.points = server->player().points;
        server->setLastResult(last);
        startMachine();
        ASSERT_FALSE(HasFatalFailure());
        server->script(spins::paidSpin(offeringResult()));
        coinsBefore = coins();
        ASSERT_TRUE(pressSpin());
        ASSERT_TRUE(waitReplies(spins::kPaidSpin));
        advanceUntil([&] { return offer() && offer()->isShowing(); }, 15);
        ASSERT_TRUE(offer() && offer()->isShowing()) << "no offer after the spin";
        advance(0.5);
        sounds.clear();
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
            std::vector<SlotBaseListItem*> cells;
            for (SlotBaseListItem* cell : reel->activeRenderers)
                if (cell->visible() && cell->y() > -1 && cell->y() < 3 * 115 - 1) cells.push_back(cell);
            std::sort(cells.begin(), cells.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
            std::vector<std::string> ids;
            for (SlotBaseListItem* cell : cells)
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
        const int before = deliveredCount(spins::kPaidSpin);
        ASSERT_TRUE(pressSpin()) << "the machine does not take a spin";
        ASSERT_TRUE(waitReplies(spins::kPaidSpin, before + 1));
    }

    Shop shop;
    Notices notices;
    services::ScopedService<SlotShopService> shopIn{&shop};
    services::ScopedService<SlotPushService> noticesIn{&notices};
    std::int64_t coinsBefore = 0;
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
    EXPECT_TRUE(server->errors().empty()) << server->errors().front();
}

TEST_F(SpecialBonusTest, TooFewGemsOpenTheGemShopAndSendNothing) {
    reachOffer();
    ASSERT_FALSE(HasFatalFailure());
    user->UserInfo->jabe = kPrice - 1;
    ASSERT_TRUE(pressPay());
    frames(5);
    EXPECT_EQ(shop.shown, (std::vector<std::pair<int, bool>>{{SlotShopService::JODGE, false}}));
    EXPECT_EQ(server->count(spins::kBurst), 0);
    EXPECT_FALSE(offer()->purchasePending());
    EXPECT_TRUE(open<SpecialBonusAlert>());
}

TEST_F(SpecialBonusTest, ClosingTheOfferAppliesTheResultWithoutIt) {
    reachOffer();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(pressClose());
    advance(0.5);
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
    server->script(SpinStep::silence(spins::kBurst));
    ASSERT_TRUE(pressPay());
    ASSERT_TRUE(pumpUntil([&] { return server->count(spins::kBurst) == 1; }));
    advance(SpecialBonusAlert::kPurchaseTimeout - 1);
    EXPECT_TRUE(offer()->purchasePending());
    EXPECT_FALSE(alerted(SpecialBonusAlert::kTimeoutMessage));
    advance(1.1);
    EXPECT_FALSE(offer()->purchasePending());
    EXPECT_TRUE(alerted(SpecialBonusAlert::kTimeoutMessage));
    EXPECT_TRUE(open<SpecialBonusAlert>());

    // The reply the server kept back comes now: it is applied as any reply.
    SlotsGameResultVO late = offeringResult();
    late.isBurts = 0;
    MessageVO reply;
    reply.action = spins::kBurst;
    reply.data = ParamVO{};
    reply.data->data = {net::encode(late)};
    reply.data->intValues = {1, 1, 1};
    reply.data->longValues = {0, 50 - kPrice};
    server->push(reply);
    ASSERT_TRUE(pumpUntil([&] { return deliveredCount(spins::kBurst) == 1; }));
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
    // The player gives up waiting and spins on.
    ASSERT_TRUE(pressClose());
    advance(0.5);
    server->script(spins::paidSpin(restGrid()));
    ASSERT_TRUE(pressSpin());
    ASSERT_TRUE(waitReplies(spins::kPaidSpin, 2));
    ASSERT_TRUE(view()->isScoll());

    SlotsGameResultVO late = offeringResult();
    late.isBurts = 0;
    late.points = 1;
    MessageVO reply;
    reply.action = spins::kBurst;
    reply.data = ParamVO{};
    reply.data->data = {net::encode(late)};
    reply.data->intValues = {2, 3, 5};
    reply.data->longValues = {0, 7};
    server->push(reply);
    ASSERT_TRUE(pumpUntil([&] { return deliveredCount(spins::kBurst) == 1; }));
    EXPECT_EQ(user->UserInfo->jabe, 7);
    advance(0.5);
    EXPECT_FALSE(open<SpecialBonusWindow>());
    advanceUntil([&] { return !view()->isScoll(); }, 15);
    EXPECT_EQ(reelWindow(), restGrid());
    EXPECT_EQ(coins(), server->player().points);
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
        EXPECT_EQ(shop.shown, (std::vector<std::pair<int, bool>>{{SlotShopService::JODGE, false}}));
    else
        EXPECT_TRUE(shop.shown.empty());
    advance(0.5);
    EXPECT_TRUE(open<SpecialBonusAlert>());
    EXPECT_FALSE(open<SpecialBonusWindow>());
    // Still the machine's: closing it plays on.
    ASSERT_TRUE(pressClose());
    advance(0.5);
    playsOn();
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
    s.reply.longValues = {0, 50 - kPrice};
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
