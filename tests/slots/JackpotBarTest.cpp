/*
 * Tests the jackpot display from the counter up to the bet window. Pool data is merged into the
 * user proxy, which keeps a roll state per pool in JackpotCalc's shared cache; counters bound to a
 * text subscribe to the app's update signal and show the rolling value as frames run. The bar
 * binds four counters to its labels, and the window offers bets from the bottom bar's level list.
 * The cache and the signal outlive a single counter, so states must exist before binding and the
 * fixture clears the cache around each test.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SlotFixture.h"
#include "config/BetLevelTempProxy.h"
#include "config/GameConfigTempProxy.h"
#include "config/TaskNewGuideBetTempProxy.h"
#include "player/JackpotCalc.h"
#include "player/UserProxy.h"
#include "slots/engine/GameCommonUIPackage.h"
#include "slots/engine/SlotBottomComp.h"
#include "slots/engine/SlotJackpotComp.h"
#include "slots/engine/SlotJackpotWindow.h"
#include "ui/SceneWindowMgr.h"
#include "uikit/Button.h"
#include "uikit/TextField.h"

namespace {

// A jackpot bar with its four pool labels (each showing "-" until written) and a bare bottom bar.
constexpr const char* kBarXml = R"(<?xml version="1.0" encoding="utf-8"?>
<package id="jb0a0001" name="JackpotBarTest">
  <component id="j1" name="PoolLabel" width="100" height="40">
    <controller name="c1" selected="0"><page name="lit"/><page name="dark"/></controller>
    <text id="n1" name="title" width="100" height="40" text="-"/>
  </component>
  <component id="j2" name="JackpotBar" width="800" height="100">
    <component id="n1" name="btnEpic" src="j1"/>
    <component id="n2" name="btnMega" src="j1" x="100"/>
    <component id="n3" name="btnMedium" src="j1" x="200"/>
    <component id="n4" name="btnMinor" src="j1" x="300"/>
  </component>
  <component id="b1" name="Bottom" width="1366" height="120"/>
</package>
)";

// The coins of a bet level are multiplied by this, so a level of 4 reads "400" on a button.
constexpr int kBaseBet = 100;

}  // namespace

// Base of the tests below: it registers a small package with a jackpot bar and a bottom bar, gives
// the user fresh data and offers helpers to build pools and bind counters.
class JackpotBarTest : public SlotFixture {
protected:
    void SetUp() override {
        SlotFixture::SetUp();
        // The cache is static, so a roll left over from another test would otherwise be picked up
        // under the same pool.
        JackpotCalc::calcDict.clear();
        std::string error;
        ASSERT_NE(uikit::Package::addPackageFromBytes(kBarXml, "JackpotBarTest.xml", &error), nullptr)
            << error;
        // Has to be set before a Bottom is created, since barWith casts the created object to
        // SlotBottomComp.
        ASSERT_TRUE(
            uikit::ObjectFactory::setPackageItemExtension<SlotBottomComp>("ui://JackpotBarTest/Bottom"));
        user = MVC::AppReg::Instance()->RegisterProxy<UserProxy>();
        user->UserInfo = UserVO{};
        user->UserInfo->points = 1'000'000;
    }
    void TearDown() override {
        JackpotCalc::calcDict.clear();
        SlotFixture::TearDown();
    }

    static uikit::TextField* text() {
        auto* t = uikit::create<uikit::TextField>();
        uikit::Root::inst()->addChild(t);
        return t;
    }
    // Takes the start value before the target: from becomes oldRewardPoint and to becomes
    // rewardPoint.
    static JackpotInfoVO pool(std::int64_t from, std::int64_t to, int type = 1, int id = 1) {
        return JackpotInfoVO{.jackpotId = id, .type = type, .rewardPoint = to, .oldRewardPoint = from};
    }
    // The text has to be set before OnCalc, because a counter without a text does not subscribe.
    // The caller keeps the counter alive for as long as it should roll.
    static std::unique_ptr<JackpotCalc> display(uikit::TextField* t, const JackpotInfoVO& vo) {
        auto c = std::make_unique<JackpotCalc>();
        c->gTextField = t;
        c->OnCalc(vo);
        return c;
    }
    // Other parts may listen to the update signal too, so the tests compare this with a count
    // taken beforehand.
    static std::size_t listeners() { return MVC::AppReg::Instance()->onUpdate->Count(); }

    UserProxy* user = nullptr;
};

// --- the rolling counter ---

TEST_F(JackpotBarTest, TheRollRisesEvenlyFromTheStartAndHoldsAtTheTarget) {
    // The frame numbers in shown count from the binding and must ascend, since the loop runs just
    // the difference between two entries.
    struct Case {
        const char* name;
        std::int64_t from, to;
        std::vector<std::pair<int, std::string>> shown;  // after n frames in all
    };
    // Frame n shows step n - 1, so the first frame still shows the start. In the first case frame
    // 4 is step 3, floor(3000 / 3600) = 0, and frame 5 is step 4, floor(4000 / 3600) = 1. The
    // target is reached at frame 3601. In the last case the span times the step no longer fits 64
    // bits, and the end must still be the exact maximum.
    const Case cases[] = {
        // 1000 over 3600 steps: step s shows floor(s * 1000 / 3600).
        {"a rise",
         5000,
         6000,
         {{1, "5,000"},
          {4, "5,000"},
          {5, "5,001"},
          {1801, "5,500"},
          {3600, "5,999"},
          {3601, "6,000"},
          {5000, "6,000"}}},
        {"an exact rise of one a step", 1000, 4600, {{1, "1,000"}, {100, "1,099"}, {3601, "4,600"}}},
        // A fall shows the new value at once, and must not run on below it.
        {"a fall", 5000, 200, {{1, "200"}, {3600, "200"}, {8000, "200"}}},
        {"nothing at all", 0, 0, {{1, "0"}, {4000, "0"}}},
        {"past the long range",
         0,
         std::numeric_limits<std::int64_t>::max(),
         {{4000, "9,223,372,036,854,775,807"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one pool id and type, so the state of the previous case has to go first.
        JackpotCalc::calcDict.clear();
        const JackpotInfoVO vo = pool(c.from, c.to);
        // The state must exist before the display is bound; a counter that finds none stays off
        // the update signal.
        JackpotCalc::CreateDataToCache(vo);
        uikit::TextField* t = text();
        auto calc = display(t, vo);
        int done = 0;
        for (const auto& [n, expected] : c.shown) {
            engine::Engine::runFrames(n - done);
            done = n;
            EXPECT_EQ(t->text(), expected) << "after " << n << " frames";
        }
        // Unsubscribes this counter so that it does not go on running during the next case.
        calc->Dispose();
    }
}

TEST_F(JackpotBarTest, DisplaysOfOnePoolShareOneRollAtOneStepAFrame) {
    // The rise of 3600 over 3600 steps makes the shown value simply 1000 plus the step.
    const JackpotInfoVO vo = pool(1000, 4600);  // one a step
    JackpotCalc::CreateDataToCache(vo);
    JackpotCalc::CalcUpdateData* state = JackpotCalc::GetCalc(vo);
    ASSERT_NE(state, nullptr);
    uikit::TextField* a = text();
    uikit::TextField* b = text();
    uikit::TextField* hidden = text();
    hidden->setVisible(false);
    hidden->setText("-");
    const std::size_t before = listeners();
    auto first = display(a, vo);
    auto second = display(b, vo);
    auto third = display(hidden, vo);
    first->OnCalc(vo);  // bound again: still one subscription
    EXPECT_EQ(listeners(), before + 3);

    engine::Engine::runFrames(100);
    // Three counters are subscribed, yet the shared state moves by 100 and not by 300. The text
    // reads 1,099 because a frame writes the value before the step goes up.
    EXPECT_EQ(state->step, 100);
    EXPECT_EQ(a->text(), "1,099");
    EXPECT_EQ(b->text(), "1,099");
    EXPECT_EQ(hidden->text(), "-");

    // Unbound displays stop writing; the hidden one alone still moves the roll.
    first->Dispose();
    second->Dispose();
    EXPECT_EQ(listeners(), before + 1);
    // The hidden counter writes nothing but still advances the shared roll, from 100 to 150.
    engine::Engine::runFrames(50);
    EXPECT_EQ(state->step, 150);
    EXPECT_EQ(a->text(), "1,099");
    EXPECT_EQ(b->text(), "1,099");
    EXPECT_EQ(hidden->text(), "-");
    hidden->setVisible(true);
    frame();
    // A text that becomes visible joins the roll where it stands now, at step 150, and does not
    // start over.
    EXPECT_EQ(hidden->text(), "1,150");

    // A display whose text or counter is gone: the roll goes on, nothing is touched.
    hidden->dispose();
    frame();
    EXPECT_EQ(state->step, 152);
    // Destroying the counter without calling Dispose must also end its subscription. With no
    // counter left, the step stays at 152.
    third.reset();
    frame();
    EXPECT_EQ(state->step, 152);
    EXPECT_EQ(listeners(), before);
}

TEST_F(JackpotBarTest, TheMergeLeavesARollOnARepeatedValueAndRestartsItOnANewOne) {
    user->updateJackpotDatas(JackpotInfosVO{{{.jackpotId = 1, .type = 1, .rewardPoint = 360'000}}});
    // This reference is used only up to the next merge; afterwards the pool is read from the proxy
    // again.
    const JackpotInfoVO& vo = user->Jackpots.jackpotInfos.at(0);
    ASSERT_EQ(vo.oldRewardPoint, 356'400);  // a new pool starts from 99 %
    uikit::TextField* t = text();
    auto calc = display(t, vo);
    engine::Engine::runFrames(600);
    // From 356,400 to 360,000 is one coin a step, and frame 600 shows step 599.
    EXPECT_EQ(t->text(), "356,999");

    user->updateJackpotDatas(JackpotInfosVO{{{.jackpotId = 1, .type = 1, .rewardPoint = 360'000}}});
    frame();
    // The repeated value leaves the step count alone, so this is simply frame 601 at step 600. A
    // restart would have shown another value.
    EXPECT_EQ(t->text(), "357,000");

    // A rise rolls on from the value on show: 43,000 more over the next 3600 steps.
    user->updateJackpotDatas(JackpotInfosVO{{{.jackpotId = 1, .type = 1, .rewardPoint = 400'000}}});
    // The new start is the value on show, so the label does not jump. The counter is not bound
    // again; it follows the restarted roll by itself.
    EXPECT_EQ(user->Jackpots.jackpotInfos.at(0).oldRewardPoint, 357'000);
    frame();
    EXPECT_EQ(t->text(), "357,000");
    frame();
    // 43,000 / 3600 is about 11.9 a step, and the fraction is cut off. The first frame after the
    // merge shows step 0, this one step 1.
    EXPECT_EQ(t->text(), "357,011");
    engine::Engine::runFrames(3600);
    EXPECT_EQ(t->text(), "400,000");

    // A pool that is gone keeps its display's roll where it stands.
    user->updateJackpotDatas(JackpotInfosVO{});
    // An empty merge drops the cached states, while the counter stays bound and has to cope with
    // that on the next frame.
    EXPECT_TRUE(JackpotCalc::calcDict.empty());
    frame();
    EXPECT_EQ(t->text(), "400,000");
    calc->Dispose();
}

TEST_F(JackpotBarTest, ACounterWithoutAStateOrATextStaysOffTheFrameList) {
    const std::size_t before = listeners();
    uikit::TextField* t = text();
    t->setText("-");
    // Binding comes before the state is created on purpose: the state made on the next line does
    // not subscribe this counter afterwards.
    auto unknown = display(t, pool(0, 500));  // no state for this pool
    JackpotCalc::CreateDataToCache(pool(0, 500));
    // Here the state exists and the text is missing, the other half of the condition.
    auto textless = display(nullptr, pool(0, 500));
    EXPECT_EQ(listeners(), before);
    frame();
    EXPECT_EQ(t->text(), "-");
}

// --- the jackpot bar ---

TEST_F(JackpotBarTest, TheBarBindsThePoolsOfTheMachinesGroupToTheirLabels) {
    // Two different settings: the slot's type 1 makes the bar show at all, while the type 2 in the
    // config row picks the group, the pools whose jackpotId is 2.
    slot->JackpotType = 1;
    auto row = std::make_shared<LocalDB::GameConfigTempData>();
    row->GameID = 999;
    row->JackpotType = 2;
    slot->gameConfigTemp = row;
    user->updateJackpotDatas(JackpotInfosVO{{
        {.jackpotId = 2, .type = 1, .rewardPoint = 100'000},  // Epic
        {.jackpotId = 2, .type = 3, .rewardPoint = 20'000},   // Mega
        {.jackpotId = 2, .type = 5, .rewardPoint = 3'000},    // Medium
        {.jackpotId = 2, .type = 7, .rewardPoint = 400},      // Minor
        {.jackpotId = 1, .type = 7, .rewardPoint = 999'999},  // another group
        {.jackpotId = 2, .type = 9, .rewardPoint = 555},      // no label
    }});
    auto* view =
        dynamic_cast<uikit::Component*>(uikit::Package::createObject("JackpotBarTest", "JackpotBar"));
    ASSERT_NE(view, nullptr);
    uikit::Root::inst()->addChild(view);
    const std::size_t before = listeners();
    SlotJackpotComp bar;
    bar.init(view);
    EXPECT_TRUE(view->visible());
    EXPECT_FALSE(view->touchable());
    // Six pools went in and four were bound; the one of group 1 and the one of type 9 have no
    // place on this bar.
    EXPECT_EQ(listeners(), before + 4);

    frame();
    // New pools start at 99 percent of their value: 99,000 of 100,000 and 396 of 400.
    const std::vector<std::string> start{"99,000", "19,800", "2,970", "396"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(bar.items[i]->label->text(), start[i]) << "label " << i;
    // Together with the frame above this makes 3601, the first frame that shows the target.
    engine::Engine::runFrames(3600);
    const std::vector<std::string> target{"100,000", "20,000", "3,000", "400"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(bar.items[i]->label->text(), target[i]) << "label " << i;

    // The view's disposal unbinds the four counters.
    uikit::TextField* epic = bar.item_1.label;
    bar.Dispose();
    EXPECT_EQ(listeners(), before);
    epic->setText("-");
    frame();
    EXPECT_EQ(epic->text(), "-");
}

TEST_F(JackpotBarTest, AMachineOfAnotherTypeGetsAHiddenUnboundBar) {
    slot->JackpotType = 0;
    // A pool with id 0 does exist, so the bar stays unbound because of the machine's type and not
    // for lack of data.
    user->updateJackpotDatas(JackpotInfosVO{{{.jackpotId = 0, .type = 1, .rewardPoint = 100}}});
    auto* view =
        dynamic_cast<uikit::Component*>(uikit::Package::createObject("JackpotBarTest", "JackpotBar"));
    ASSERT_NE(view, nullptr);
    const std::size_t before = listeners();
    SlotJackpotComp bar;
    bar.init(view);
    EXPECT_FALSE(view->visible());
    EXPECT_EQ(listeners(), before);
    EXPECT_EQ(bar.item_1.calc, nullptr);
    // The view was never added to the root, so the test disposes of it itself.
    view->dispose();
}

// --- the jackpot bet window ---

class JackpotWindowTest : public JackpotBarTest {
protected:
    void SetUp() override {
        JackpotBarTest::SetUp();
        // The game common package as delivered, for its "JackpotWindow".
        std::string error;
        ASSERT_NE(addGameCommonPackage(&error), nullptr) << error;
        slot->JackpotType = 1;
        guide = MVC::AppReg::Instance()->RegisterProxy<LocalDB::TaskNewGuideBetTempProxy>();
        // Any guide level: the new-player choice would jump to the fourth level.
        LocalDB::TaskNewGuideBetTempProxy::RowList bands;
        // BETLV 4 stands for index 3 in the bet list, the place the new-player choice would go to.
        auto band = std::make_shared<LocalDB::TaskNewGuideBetTempData>();
        band->MAX = -1;
        band->BETLV = 4;
        bands.push_back(band);
        guide->replaceRows(std::move(bands));
    }

    // One level of the bet list: its coins before the base bet is applied, and a jackpotBet other
    // than 0 if the level takes part in the jackpot.
    struct Row {
        float betCoins;
        int jackpotBet = 0;
    };
    // Puts a bottom bar with the given levels on the root and selects the first one; the result is
    // null if the package item does not yield a SlotBottomComp. The base bet is set before the
    // levels and the index, because the current bet is computed from it. An empty list is allowed.
    SlotBottomComp* barWith(const std::vector<Row>& rows) {
        auto* bar = dynamic_cast<SlotBottomComp*>(uikit::Package::createObject("JackpotBarTest", "Bottom"));
        if (!bar) return nullptr;
        uikit::Root::inst()->addChild(bar);
        bar->baseBet = kBaseBet;
        std::vector<SlotBottomComp::BetRow> list;
        for (const Row& r : rows) {
            auto row = std::make_shared<LocalDB::BetLevelTempData>();
            row->BetCoins = r.betCoins;
            row->LevelId = 9999;
            row->JackpotBet = r.jackpotBet;
            list.push_back(row);
        }
        bar->setBetdatas(std::move(list));
        bar->setNowIndex(0);
        return bar;
    }

    LocalDB::TaskNewGuideBetTempProxy* guide = nullptr;
};

TEST_F(JackpotWindowTest, TheFourButtonsOfferTheLevelsOfTheBetList) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        // btn1 .. btn4; "" is a shut button
        std::vector<std::string> titles;
    };
    // btn2 offers the first jackpot level and btn1 the one five places above it; btn3 and btn4
    // offer the third and second rows. In the first case the jackpot starts at index 2, so btn1
    // takes index 7, 800. In the second it starts at index 3, and index 8 lies past the list, so
    // btn1 is shut.
    const Case cases[] = {
        {"the jackpot level and five above",
         {{1}, {2}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}},
         {"800", "300", "300", "200"}},
        {"the first qualifying row among the top five",
         {{1}, {2}, {3}, {4, 1}, {5, 1}},
         {"", "400", "300", "200"}},
        {"no qualifying row", {{1}, {2}, {3}}, {"", "", "300", "200"}},
        {"fewer than three rows", {{1, 1}, {2, 1}}, {"", "100", "", "200"}},
        {"no rows", {}, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotBottomComp* bar = barWith(c.rows);
        ASSERT_NE(bar, nullptr);
        SlotJackpotWindow* win = SlotJackpotWindow::open(bar);
        ASSERT_NE(win, nullptr);
        const uikit::Button* buttons[] = {win->btn1, win->btn2, win->btn3, win->btn4};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE("btn" + std::to_string(i + 1));
            ASSERT_NE(buttons[i], nullptr);
            const bool offered = !c.titles[i].empty();
            EXPECT_EQ(buttons[i]->title(), c.titles[i]);
            EXPECT_EQ(buttons[i]->enabled(), offered);
            // A shut button carries a number as well, one not above zero. The pointer form of
            // any_cast gives null if the data holds another type, so the type has to be exactly
            // int64.
            const auto* bet = std::any_cast<std::int64_t>(&buttons[i]->data());
            ASSERT_NE(bet, nullptr);
            EXPECT_EQ(*bet > 0, offered);
        }
        // The window was opened on this bar, so it is closed before the bar is disposed of.
        SceneWindowMgr::instance()->DesWin<SlotJackpotWindow>();
        bar->dispose();
    }
}

TEST_F(JackpotWindowTest, ABetButtonChoosesItsLevelAndAShutOneDoesNothing) {
    // Jackpot from the fourth row: five above lies past the list.
    SlotBottomComp* bar = barWith({{1}, {2}, {3}, {4, 1}, {5, 1}, {6, 1}});
    ASSERT_NE(bar, nullptr);
    auto* view =
        dynamic_cast<uikit::Component*>(uikit::Package::createObject("JackpotBarTest", "JackpotBar"));
    ASSERT_NE(view, nullptr);
    uikit::Root::inst()->addChild(view);
    SlotJackpotComp jackpot;
    jackpot.init(view);
    bar->jackpot = &jackpot;
    // Index 1 is a level without a jackpot and differs from index 3, the guide's level, so an
    // unwanted jump would be noticed.
    bar->setNowIndex(1);
    SlotJackpotWindow* win = SlotJackpotWindow::open(bar);
    ASSERT_NE(win, nullptr);
    frame();

    EXPECT_FALSE(uikit::Root::inst()->click(win->btn1));
    EXPECT_EQ(bar->nowIndex(), 1);  // not the new-player level
    EXPECT_TRUE(SceneWindowMgr::instance()->IsOpen<SlotJackpotWindow>());

    ASSERT_TRUE(uikit::Root::inst()->click(win->btn2));
    // The first jackpot level is the fourth row, index 3, which gives 4 * 100 = 400.
    EXPECT_EQ(bar->nowIndex(), 3);
    EXPECT_EQ(bar->nowBet, 400);
    EXPECT_FALSE(jackpot.isShowtip);  // the lamp followed: lit
    EXPECT_FALSE(SceneWindowMgr::instance()->IsOpen<SlotJackpotWindow>());
    // The bar stays on the root after this test body, while jackpot is a local object, so the link
    // is cut before that goes out of scope.
    bar->jackpot = nullptr;
}
