#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include <pugixml.hpp>

#include "BountyHunterHarness.h"
#include "assets/GameDownLocalData.h"
#include "assets/GameSceneManager.h"
#include "config/PayLineTempProxy.h"
#include "script/State.h"
#include "skeleton/AnimationState.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/TrackEntry.h"
#include "slots/engine/SlotBaseSceneMediator.h"
#include "slots/engine/SlotBgComp.h"
#include "uikit/Button.h"
#include "uikit/Graph.h"
#include "uikit/MovieClip.h"
#include "uikit/Root.h"

namespace {

namespace spins = testserver::spins;
using Grid = testserver::spins::Grid;

class BountyHunterMachineTest : public BountyHunterHarness {
public:
protected:
    void TearDown() override {
        for (auto id : hooks)
            engine::Engine::removeFrameHook(id);
        BountyHunterHarness::TearDown();
    }

    // What the bonus icon did, frame by frame: its flights (hidden to shown), where each began and
    // ended, and when.
    struct Flights {
        int count = 0;
        uikit::Vec2 from{}, last{};
        double shownAt = -1, hiddenAt = -1;
    };
    Flights& watchIcon() {
        hooks.push_back(engine::Engine::addFrameHook(engine::FramePhase::AfterLateUpdate, [this] {
            uikit::Object* icon = machineView() ? machineView()->bounsicon : nullptr;
            const bool shown = icon && icon->visible();
            if (shown && !iconShown) {
                ++flights.count;
                flights.from = {icon->x(), icon->y()};
                flights.shownAt = now();
            }
            if (shown) flights.last = {icon->x(), icon->y()};
            if (!shown && iconShown) flights.hiddenAt = now();
            iconShown = shown;
        }));
        return flights;
    }

    // The bonus symbol, counted `num` times by the server on a stage and its result.
    SlotsGameResultVO collecting(const Grid& grid, int num) const {
        SlotsGameVO stage = spins::stage(grid);
        stage.collectElements = {{symbolOfType(kBonus), num}};
        SlotsGameResultVO result = spins::result(stage);
        result.collectElements = stage.collectElements;
        return result;
    }
    void startOnResult(SlotsGameResultVO last) {
        last.betNum = restBet();
        last.points = server->player().points;
        server->setLastResult(last);
        startMachine();
    }

    // Each reel's strip length.
    std::vector<int> stripLengths() const {
        std::vector<int> lengths;
        for (int k = 0; k < 5; ++k)
            lengths.push_back(reel(k) ? static_cast<int>(reel(k)->dataProvider().size()) : -1);
        return lengths;
    }
    // What the engine gives reel k without anticipation: the cell above, the three cells, the extra.
    int usualStrip(int k) const { return 1 + 3 + view()->scollLoopItems + k * view()->stopDelayItems; }
    std::vector<int> effectReels() const {
        std::vector<int> marked;
        for (int k = 0; k < 5; ++k)
            if (reel(k) && reel(k)->isShowEffect) marked.push_back(k);
        return marked;
    }

    // A free-spin round restored at entry: the next press is a free spin.
    void startInFreeSpins() {
        SlotsGameResultVO last = spins::result(spins::stage(restGrid()));
        last.isFree = 1;
        last.freeTimes = 3;
        startOnResult(last);
    }
    void scriptFreeSpin(const Grid& grid, std::vector<SlotsRewardLineVO> lines = {}) {
        SlotsGameResultVO spin = spins::result(spins::stage(grid, std::move(lines)));
        spin.isFree = 1;
        spin.freeTimes = 2;
        server->script(testserver::SpinStep::result(spins::kFreeSpin, spin));
    }
    bool pressFreeSpin() { return press(bar() ? bar()->btn_freespin : nullptr); }

    std::vector<engine::Engine::HookId> hooks;
    Flights flights;
    bool iconShown = false;
};

// ---- entering ----

TEST_F(BountyHunterMachineTest, EntryLoadsTheVideosAndRestoresTheLastResultWithItsMeterAndNoFlight) {
    watchIcon();
    const Grid last = spins::with(restGrid(), {{2, 1}}, symbolOfType(kBonus));
    startOnResult(collecting(last, 4));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(videosLoaded());
    EXPECT_EQ(reelWindow(), last);
    EXPECT_EQ(meterPage(), 4);
    EXPECT_EQ(bar()->nowBet, restBet());
    EXPECT_EQ(messText(), "Playing 25 lines ");
    // The animated background: its start once and its loop, together on two tracks.
    SlotBountyHunter::SlotView* machine = machineView();
    ASSERT_NE(machine, nullptr);
    ASSERT_NE(machine->bg, nullptr);
    ASSERT_NE(machine->wrapper.get(), nullptr);
    EXPECT_EQ(machine->bg->bg->nativeObject(), machine->wrapper.get());
    ASSERT_NE(machine->animation.get(), nullptr);
    skeleton::AnimationState* tracks = machine->animation->state();
    ASSERT_TRUE(tracks->GetCurrent(0) && tracks->GetCurrent(1));
    EXPECT_EQ(tracks->GetCurrent(0)->animation().name, "start");
    EXPECT_FALSE(tracks->GetCurrent(0)->loop);
    EXPECT_EQ(tracks->GetCurrent(1)->animation().name, "loop");
    EXPECT_TRUE(tracks->GetCurrent(1)->loop);
    // Scripts reach both.
    script::State& lua = script::State::shared();
    lua.globals().set("machine", machine);
    const auto read = lua.run("assert(machine.wrapper ~= nil and machine.animation ~= nil)", "=test");
    EXPECT_TRUE(read.ok()) << read.error();
    // On a screen of the design's width the background keeps its size.
    ASSERT_TRUE(machine->bg && machine->bg->bg);
    EXPECT_FLOAT_EQ(machine->bg->bg->scaleX(), 1);
    advance(3);
    EXPECT_EQ(flights.count, 0);
    EXPECT_FALSE(machineView()->bounsicon->visible());
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(BountyHunterMachineTest, WithoutALastStageTheDefaultGridShows) {
    startOnResult(SlotsGameResultVO{});
    ASSERT_FALSE(HasFatalFailure());
    Grid grid;
    for (const auto& column : SlotBountyHunter::SlotScene::defaultGrid())
        grid.push_back(column);
    EXPECT_EQ(reelWindow(), grid);
    EXPECT_EQ(meterPage(), 0);
    // The last reel's three wilds stand as the tall symbol.
    const auto& cells = reel(4)->showdataProvider();
    ASSERT_EQ(cells.size(), 3u);
    ASSERT_TRUE(cells[0]->liantemp);
    EXPECT_EQ(cells[0]->liantemp->SymbolsId, kTall);
}

TEST_F(BountyHunterMachineTest, OnAScreenWiderThanTheDesignTheBackgroundGrowsWithIt) {
    uikit::Root::inst()->setScreenSize(2049, 768);
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    SlotBgComp* bg = machineView()->bg;
    ASSERT_TRUE(bg && bg->bg);
    uikit::Object* icon = bg->getChild("icon");
    ASSERT_NE(icon, nullptr);
    for (uikit::Object* part : {static_cast<uikit::Object*>(bg->bg), icon}) {
        EXPECT_FLOAT_EQ(part->scaleX(), 1.5f) << part->name();
        EXPECT_FLOAT_EQ(part->scaleY(), 1.5f) << part->name();
    }
}

// ---- spins ----

TEST_F(BountyHunterMachineTest, APaidSpinStopsOnTheResultsCellsAndTakesTheBet) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    watchIcon();
    const Grid grid = spins::with(withTall(restGrid(), 1), {{3, 0}}, symbolOfType(kScatter));
    server->script(spins::paidSpin(grid));
    const std::int64_t before = coins();
    spin();
    EXPECT_EQ(coins(), before - restBet());
    untilSettled();
    EXPECT_EQ(reelWindow(), grid);
    EXPECT_EQ(coins(), server->player().points);
    EXPECT_EQ(server->requests(spins::kPaidSpin).at(0).params.longValues,
              std::vector<std::int64_t>{restBet()});
    // The base game: the tall symbol changes nothing.
    EXPECT_TRUE(effectReels().empty());
    EXPECT_EQ(flights.count, 0);
    EXPECT_TRUE(server->errors().empty()) << server->errors().front();
}

TEST_F(BountyHunterMachineTest, InTheBaseGameTheTallSymbolLeavesTheStripsAsTheEngineMakesThem) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    server->script(spins::paidSpin(withTall(restGrid(), 1)));
    spin();
    std::vector<int> usual;
    for (int k = 0; k < 5; ++k)
        usual.push_back(usualStrip(k));
    EXPECT_EQ(stripLengths(), usual);
    EXPECT_TRUE(effectReels().empty());
    EXPECT_EQ(view()->LastList, reel(4));
}

// ---- the bonus meter ----

struct Collect {
    int num;
    int page;
};

class BountyHunterMeterTest : public BountyHunterMachineTest,
                              public ::testing::WithParamInterface<Collect> {};

// Bonus cells on reels 2 (rows 2 and 3) and 4: one icon flies, from reel 2's first, to the meter's
// next slot; the meter then shows the server's count, at most its top page.
TEST_P(BountyHunterMeterTest, OneIconFliesFromTheFirstReelWithABonusCellAndTheMeterFollowsTheCount) {
    startOnResult(collecting(restGrid(), 2));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(meterPage(), 2);
    watchIcon();
    const Grid grid = spins::with(restGrid(), {{1, 1}, {1, 2}, {3, 0}}, symbolOfType(kBonus));
    server->script(spins::paidSpin(collecting(grid, GetParam().num)));
    spin();
    playUntil([&] { return !reelsMoving() && !view()->isMove; }, 10);
    // Where reel 2's first bonus cell lies in the reel frame.
    SlotBountyHunter::SlotList* second = reel(1);
    SlotBaseListItem* cell = second->getRendererByVO(second->showdataProvider()[1]);
    ASSERT_NE(cell, nullptr);
    const uikit::Vec2 start = wheel()->rootToLocal(cell->localToRoot(uikit::Vec2{0, 0}));
    uikit::Object* slotB3 = wheel()->getChild("b3");
    ASSERT_NE(slotB3, nullptr);
    const uikit::Vec2 end{slotB3->x() - 62, slotB3->y() - 46};

    playUntil([&] { return flights.count > 0; }, 5);
    ASSERT_EQ(flights.count, 1);
    // Seen after its first frame of flight: a few hundredths of the way from that cell.
    const float length = std::hypot(end.x - start.x, end.y - start.y);
    EXPECT_LT(std::hypot(flights.from.x - start.x, flights.from.y - start.y), 0.05f * length);
    EXPECT_EQ(meterPage(), 2);  // until the icon lands
    untilSettled();
    EXPECT_EQ(flights.count, 1);
    EXPECT_NEAR(flights.hiddenAt - flights.shownAt, SlotBountyHunter::SlotView::kFlightTime, kSlack);
    uikit::Object* icon = machineView()->bounsicon;
    EXPECT_NEAR(icon->x(), end.x, 0.5);
    EXPECT_NEAR(icon->y(), end.y, 0.5);
    EXPECT_FALSE(icon->visible());
    EXPECT_EQ(meterPage(), GetParam().page);
}

INSTANTIATE_TEST_SUITE_P(Counts, BountyHunterMeterTest,
                         ::testing::Values(Collect{3, 3}, Collect{9, 6}, Collect{-1, 0}));

// ---- the free-spin reel effect ----

struct EffectCase {
    const char* name;
    std::vector<int> tallReels;
    std::vector<int> strips;  // effect reels: 35 per effect reel in order; others 35 more per effect reel
    int last;                 // the reel that stops last: the last one without the effect
};

class BountyHunterEffectTest : public BountyHunterMachineTest,
                               public ::testing::WithParamInterface<EffectCase> {};

TEST_P(BountyHunterEffectTest, EffectReelsGetFixedStripsAndTheOthersRunLonger) {
    startInFreeSpins();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(view()->isFree);
    Grid grid = restGrid();
    for (int k : GetParam().tallReels)
        grid = withTall(grid, k);
    scriptFreeSpin(grid);
    ASSERT_TRUE(pressFreeSpin());
    // Free spins start the five reels together.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(reel(k)->delay, 0) << "reel " << k;
    EXPECT_FLOAT_EQ(view()->scolldelay, 0.1f);
    ASSERT_TRUE(waitReplies(spins::kFreeSpin));
    EXPECT_EQ(stripLengths(), GetParam().strips);
    EXPECT_EQ(effectReels(), GetParam().tallReels);
    EXPECT_EQ(view()->LastList, reel(GetParam().last));
    untilSettled();
    EXPECT_EQ(reelWindow(), grid);
}

INSTANTIATE_TEST_SUITE_P(
    Reels, BountyHunterEffectTest,
    ::testing::Values(EffectCase{"Reel1", {0}, {35, 22 + 35, 24 + 35, 26 + 35, 28 + 35}, 4},
                      EffectCase{"Reel2", {1}, {20 + 35, 35, 24 + 35, 26 + 35, 28 + 35}, 4},
                      EffectCase{"Reels2And4", {1, 3}, {20 + 70, 35, 24 + 70, 70, 28 + 70}, 4},
                      EffectCase{"Reel5", {4}, {20 + 35, 22 + 35, 24 + 35, 26 + 35, 35}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BountyHunterMachineTest, TheEffectShowsTenCellsBeforeItsReelStopsWhichLandsSilentlyAndUnstoppably) {
    startInFreeSpins();
    ASSERT_FALSE(HasFatalFailure());
    // A line through the top row, whose lighting takes the effect off.
    scriptFreeSpin(withTall(restGrid(), 1), {spins::line({0, 0, 0, 0, 0}, kTallPart, restBet() / 10)});
    ASSERT_TRUE(pressFreeSpin());
    ASSERT_TRUE(waitReplies(spins::kFreeSpin));
    SlotBountyHunter::SlotList* effect = reel(1);
    ASSERT_NE(effect->freeeffect, nullptr);
    EXPECT_TRUE(effect->freeeffect->visible());
    EXPECT_EQ(effect->getChildIndex(effect->freeeffect), effect->numChildren() - 1);
    EXPECT_EQ(effect->freeeffect->nativeObject(), nullptr);

    // A stop press (the free-spin button) while the effect reel runs is ignored: no reel is cut short.
    advance(0.5);
    ASSERT_TRUE(pressFreeSpin());
    frame();
    EXPECT_FALSE(view()->clickStop);
    EXPECT_GT(reel(0)->startIndex, 10);

    playUntil([&] { return sounds.count(SlotBountyHunter::SlotList::kEffectSound) > 0; }, 5);
    ASSERT_EQ(sounds.count(SlotBountyHunter::SlotList::kEffectSound), 1);
    EXPECT_NE(effect->freeeffect->nativeObject(), nullptr);
    // Cells still to come before the reel reaches its stop cell.
    EXPECT_NEAR(effect->startIndex, 10, 1);
    EXPECT_TRUE(effect->isMove);

    playUntil([&] { return !effect->isMove; }, 5);
    EXPECT_EQ(sounds.count("mp3_Reelstop"), 0);
    EXPECT_TRUE(reel(0)->isMove);
    // Now the press stops the rest.
    ASSERT_TRUE(pressFreeSpin());
    frame();
    EXPECT_TRUE(view()->clickStop);
    for (int k : {0, 2, 3, 4})
        EXPECT_LE(reel(k)->startIndex, 4) << "reel " << k;
    untilSettled();
    EXPECT_EQ(effect->freeeffect->nativeObject(), nullptr);
    EXPECT_FALSE(effect->freeeffect->visible());
}

// The second effect reel scrolls 70 cells and shows its effect ten cells before it stops as well; a
// stop press stays ignored after the first effect reel has stopped, while the second still runs.
TEST_F(BountyHunterMachineTest,
       TheSecondEffectReelShowsItsEffectTenCellsBeforeItStopsAndKeepsThePressIgnored) {
    startInFreeSpins();
    ASSERT_FALSE(HasFatalFailure());
    const Grid grid = withTall(withTall(restGrid(), 1), 3);
    scriptFreeSpin(grid);
    ASSERT_TRUE(pressFreeSpin());
    ASSERT_TRUE(waitReplies(spins::kFreeSpin));
    SlotBountyHunter::SlotList* first = reel(1);
    SlotBountyHunter::SlotList* second = reel(3);
    ASSERT_TRUE(first && second && first->freeeffect && second->freeeffect);
    auto shown = [](SlotBountyHunter::SlotList* r) { return r->freeeffect->nativeObject() != nullptr; };

    playUntil([&] { return shown(first); }, 5);
    ASSERT_TRUE(shown(first));
    EXPECT_NEAR(first->startIndex, 10, 1);
    EXPECT_FALSE(shown(second));

    playUntil([&] { return !first->isMove; }, 5);
    ASSERT_FALSE(first->isMove);
    ASSERT_TRUE(second->isMove);
    ASSERT_TRUE(pressFreeSpin());
    frame();
    EXPECT_FALSE(view()->clickStop);
    EXPECT_GT(second->startIndex, 10);
    EXPECT_GT(reel(0)->startIndex, second->startIndex);

    playUntil([&] { return shown(second); }, 5);
    ASSERT_TRUE(shown(second));
    EXPECT_NEAR(second->startIndex, 10, 1);
    EXPECT_TRUE(second->isMove);
    EXPECT_EQ(sounds.count(SlotBountyHunter::SlotList::kEffectSound), 2);

    playUntil([&] { return !second->isMove; }, 5);
    ASSERT_FALSE(second->isMove);
    EXPECT_EQ(sounds.count("mp3_Reelstop"), 0);
    // Now the press stops the rest.
    ASSERT_TRUE(pressFreeSpin());
    frame();
    EXPECT_TRUE(view()->clickStop);
    for (int k : {0, 2, 4})
        EXPECT_LE(reel(k)->startIndex, 4) << "reel " << k;
    untilSettled();
    EXPECT_EQ(reelWindow(), grid);
}

// In free spins the first reel's stop clears the win shown (the base's rule); an effect reel lands
// silently, so with the tall symbol on reel 1 the win stays.
TEST_F(BountyHunterMachineTest, AnEffectOnTheFirstReelLeavesTheWinShownWhenItStops) {
    startInFreeSpins();
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        int tallReel;
        const char* afterStop;
    };
    const Case cases[] = {{1, ""}, {0, "1,234"}};
    for (const Case& c : cases)
        scriptFreeSpin(withTall(restGrid(), c.tallReel));
    ASSERT_TRUE(pressFreeSpin());
    int spun = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("the tall symbol on reel " + std::to_string(c.tallReel + 1));
        // The second free spin starts by itself.
        playUntil([&] { return deliveredCount(spins::kFreeSpin) > spun; }, 10);
        ASSERT_EQ(deliveredCount(spins::kFreeSpin), ++spun);
        ASSERT_TRUE(reel(0) && reel(0)->isMove);
        ASSERT_TRUE(bar() && bar()->text_win);
        bar()->text_win->setText("1,234");  // a win shown from before
        playUntil([&] { return !reel(0)->isMove; }, 10);
        ASSERT_FALSE(reel(0)->isMove);
        EXPECT_EQ(winText(), c.afterStop);
        untilSettled();
    }
}

// ---- cells, the pay table, fillers ----

TEST_F(BountyHunterMachineTest, ALitLineShowsTheLightFramesOfItsCellsAndOfTheTallSymbolsPart) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    // The middle row, through the tall symbol on reel 3.
    const Grid grid = spins::with(withTall(restGrid(), 2), {{0, 1}, {1, 1}, {3, 1}, {4, 1}}, kTallPart);
    server->script(spins::paidSpin(grid, {spins::line({1, 1, 1, 1, 1}, kTallPart, restBet())}));
    spin();
    auto cellAt = [&](int k, int row) {
        SlotBountyHunter::SlotList* r = reel(k);
        return dynamic_cast<SlotBountyHunter::SlotListItem*>(r->getRendererByVO(r->showdataProvider()[row]));
    };
    // The win's panel first, then the lines.
    playUntil(
        [&] {
            takeOffers();
            auto* first = !view()->isMove ? cellAt(0, 1) : nullptr;
            return first && first->light && first->light->visible();
        },
        20);
    for (int k = 0; k < 5; ++k) {
        SlotBountyHunter::SlotList* r = reel(k);
        auto* middle =
            dynamic_cast<SlotBountyHunter::SlotListItem*>(r->getRendererByVO(r->showdataProvider()[1]));
        ASSERT_NE(middle, nullptr) << "reel " << k;
        ASSERT_NE(middle->light.get(), nullptr);
        EXPECT_TRUE(middle->light->visible()) << "reel " << k;
        EXPECT_EQ(middle->light->parent(), r) << "reel " << k;
        EXPECT_FLOAT_EQ(middle->light->x(), middle->x() + middle->lightx);
        EXPECT_FLOAT_EQ(middle->light->y(), middle->y() + middle->lighty);
        EXPECT_TRUE(middle->light->playing());
        // A wild: its win movie is one of the machine's videos.
        if (k != 2) {
            AppViedoPlayer* movie = middle->mvViedo.get();
            EXPECT_TRUE(movie && movie->Visible() && movie->mediaPlayer()) << "reel " << k;
        }
        for (int row : {0, 2}) {
            auto* other =
                dynamic_cast<SlotBountyHunter::SlotListItem*>(r->getRendererByVO(r->showdataProvider()[row]));
            ASSERT_TRUE(other && other->light);
            EXPECT_FALSE(other->light->visible()) << "reel " << k << " row " << row;
        }
    }
    // A frame shown on a reel goes when the reel disposes its children: the cell then has none.
    SlotBountyHunter::SlotListItem* first = cellAt(0, 1);
    ASSERT_TRUE(first && first->light);
    script::State& lua = script::State::shared();
    lua.globals().set("cell", first);
    ASSERT_TRUE(lua.run("assert(cell.light ~= nil)", "=test").ok());
    first->light->dispose();
    EXPECT_EQ(first->light.get(), nullptr);
    const auto gone = lua.run("assert(cell.light == nil)", "=test");
    EXPECT_TRUE(gone.ok()) << gone.error();
    untilSettled();
    // The next spin puts every frame away.
    server->script(spins::paidSpin(restGrid()));
    spin();
    for (int k = 0; k < 5; ++k)
        for (SlotBaseListItem* cell : reel(k)->activeRenderers) {
            auto* item = dynamic_cast<SlotBountyHunter::SlotListItem*>(cell);
            ASSERT_NE(item, nullptr) << "reel " << k;
            EXPECT_FALSE(item->light && item->light->visible()) << "reel " << k;
        }
    // The winning cells played the machine's movies.
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(BountyHunterMachineTest, ThePayTableDrawsTheMachinesLinesOnItsFirstOfThreePages) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(press(view()->btn_more));
    ASSERT_TRUE(press(view()->cSet->getChild("payTable")));
    advance(0.5);
    AppWindowBase* win = nullptr;
    if (auto* cache = SceneWindowMgr::instance()->allWin())
        if (auto it = cache->find("ui_paytable"); it != cache->end()) win = it->second.get();
    ASSERT_NE(win, nullptr);
    auto* table = dynamic_cast<SlotBountyHunter::SlotPaytableComp*>(win->contentPane());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->pageCnt, 3);
    EXPECT_EQ(table->pageMax, 7);

    ASSERT_NE(LocalDB::PayLineTempProxy::getProxy(), nullptr);
    const auto lines = LocalDB::PayLineTempProxy::getProxy()->getTempByGameId(kGameId);
    ASSERT_EQ(lines.size(), 25u);
    ASSERT_NE(table->panel_swich, nullptr);
    auto* page = table->panel_swich->getChild<uikit::Component>("panel_paylines1");
    ASSERT_NE(page, nullptr);
    for (int k = 1; k <= 25; ++k) {
        auto* line = page->getChild<uikit::Component>("pl" + std::to_string(k));
        ASSERT_NE(line, nullptr) << k;
        auto* order = dynamic_cast<uikit::TextField*>(line->getChildByPath("orderTxt.order_number"));
        ASSERT_NE(order, nullptr) << "line " << k;
        EXPECT_EQ(order->text(), std::to_string(k));
        const auto& row = lines[static_cast<size_t>(k - 1)];
        const int rows[] = {row->Column1, row->Column2, row->Column3, row->Column4, row->Column5};
        for (int c = 1; c <= 5; ++c)
            for (int r = 0; r < 3; ++r) {
                uikit::Object* point =
                    line->getChildByPath("col" + std::to_string(c) + "_" + std::to_string(r) + ".point");
                ASSERT_NE(point, nullptr) << "line " << k << " reel " << c << " row " << r;
                EXPECT_EQ(point->visible(), r == rows[c - 1])
                    << "line " << k << " reel " << c << " row " << r;
            }
    }
}

TEST_F(BountyHunterMachineTest, OnlyTheThirdReelScrollsBonusSymbolsPast) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    auto typeOf = [](const SlotBaseScene::SymbolRow& row) { return row ? row->SymbolsType : -1; };
    // The engine's pool (no never-filler symbol, the jackpot symbol kept for a jackpot machine) and
    // the same without the bonus symbols.
    std::set<int> types;
    for (const auto& row : scene->bounsSymbolsTemp)
        types.insert(typeOf(row));
    EXPECT_TRUE(types.count(kBonus));
    EXPECT_TRUE(types.count(kJackpot));
    EXPECT_FALSE(types.count(88));
    EXPECT_EQ(scene->noBounsymbolsTemp.size(),
              scene->bounsSymbolsTemp.size() -
                  std::count_if(scene->bounsSymbolsTemp.begin(), scene->bounsSymbolsTemp.end(),
                                [&](const auto& row) { return typeOf(row) == kBonus; }));

    server->script(spins::paidSpin(restGrid()));
    spin();
    for (int k : {0, 1, 3, 4})
        for (const SlotBaseListItemVOPtr& vo : reel(k)->dataProvider())
            EXPECT_NE(typeOf(vo->temp), kBonus) << "reel " << k;
    int bonusDraws = 0;
    for (int n = 0; n < 500; ++n) {
        bonusDraws += typeOf(scene->getRandomTemp(SlotBountyHunter::SlotScene::kBonusReel)) == kBonus;
        for (int k : {0, 1, 3, 4})
            ASSERT_NE(typeOf(scene->getRandomTemp(k)), kBonus);
    }
    EXPECT_GT(bonusDraws, 0);
    // The pool drawn from becomes the scene's.
    scene->getRandomTemp(SlotBountyHunter::SlotScene::kBonusReel);
    EXPECT_EQ(scene->allSymbolsTemp, scene->bounsSymbolsTemp);
    scene->getRandomTemp(0);
    EXPECT_EQ(scene->allSymbolsTemp, scene->noBounsymbolsTemp);
}

// ---- content missing ----

// Takes the child `child` out of the component `component` of the machine's package in `group`.
void takeOutChild(const std::filesystem::path& group, const std::string& component,
                  const std::string& child) {
    const std::filesystem::path xml = group / "ui" / (std::string(SlotBountyHunter::kPackage) + ".xml");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(xml.c_str())) << xml;
    pugi::xml_node owner =
        doc.child("package").find_child_by_attribute("component", "name", component.c_str());
    ASSERT_TRUE(owner) << "no component " << component;
    pugi::xml_node node = owner.find_child_by_attribute("name", child.c_str());
    ASSERT_TRUE(node) << component << " has no child " << child;
    owner.remove_child(node);
    ASSERT_TRUE(doc.save_file(xml.c_str()));
}

// The reel frame without the meter's third slot, the bundle without the free-spin effect template.
class BountyHunterWithoutPartsTest : public BountyHunterMachineTest {
protected:
    void editGroup(const std::filesystem::path& group) const override {
        takeOutChild(group, "Wheel", "b3");
        ASSERT_TRUE(std::filesystem::remove(group / "prefab" /
                                            (std::string(SlotBountyHunter::SlotList::kEffect) + ".json")));
    }
};

// The flight to a slot the meter lacks is skipped: the spin goes on at once and the meter follows.
TEST_F(BountyHunterWithoutPartsTest, AMissingMeterSlotSkipsTheFlightAndTheSpinSettles) {
    startOnResult(collecting(restGrid(), 2));
    ASSERT_FALSE(HasFatalFailure());
    watchIcon();
    const Grid grid = spins::with(restGrid(), {{1, 1}, {3, 0}}, symbolOfType(kBonus));
    server->script(spins::paidSpin(collecting(grid, 3)));
    spin();
    playUntil([&] { return !reelsMoving() && !view()->isMove; }, 10);
    ASSERT_FALSE(reelsMoving());
    const double stopped = now();
    playUntil([&] { return meterPage() == 3; }, 5);
    EXPECT_EQ(meterPage(), 3);
    // When the icon would have set off after the stage's win, not a flight later.
    EXPECT_LT(now() - stopped, slot->showElementTime + SlotBountyHunter::SlotView::kFlightTime / 2);
    untilSettled(20);
    EXPECT_FALSE(view()->isScoll()) << "the spin did not settle";
    EXPECT_EQ(flights.count, 0);
    EXPECT_TRUE(logged("'b3'"));
    EXPECT_TRUE(errors().empty()) << errors().front();
    // The next spin plays.
    server->script(spins::paidSpin(restGrid()));
    spin();
    untilSettled(20);
    EXPECT_EQ(reelWindow(), restGrid());
}

// A missing effect template leaves the holder empty; the reel lands and play goes on.
TEST_F(BountyHunterWithoutPartsTest, AMissingEffectTemplateLeavesItsHolderEmptyAndTheFreeSpinPlays) {
    startInFreeSpins();
    ASSERT_FALSE(HasFatalFailure());
    const Grid grid = withTall(restGrid(), 1);
    scriptFreeSpin(grid);
    ASSERT_TRUE(pressFreeSpin());
    ASSERT_TRUE(waitReplies(spins::kFreeSpin));
    SlotBountyHunter::SlotList* effect = reel(1);
    ASSERT_TRUE(effect && effect->freeeffect);
    playUntil([&] { return sounds.count(SlotBountyHunter::SlotList::kEffectSound) > 0; }, 5);
    EXPECT_TRUE(effect->freeeffect->visible());
    EXPECT_EQ(effect->freeeffect->nativeObject(), nullptr);
    EXPECT_TRUE(logged(SlotBountyHunter::SlotList::kEffect));
    untilSettled(20);
    EXPECT_FALSE(view()->isScoll()) << "the free spin did not settle";
    EXPECT_EQ(reelWindow(), grid);
}

// The reel frame without its second reel: the slot stays empty, so every other reel keeps its place.
class BountyHunterWithoutASecondReelTest : public BountyHunterMachineTest {
protected:
    void editGroup(const std::filesystem::path& group) const override {
        takeOutChild(group, "Wheel", "list2");
    }
};

TEST_F(BountyHunterWithoutASecondReelTest, TheOtherReelsKeepTheirPlacesAndTheirEffect) {
    startInFreeSpins();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(logged("'list2'"));
    ASSERT_EQ(view()->itemList.size(), 5u);
    EXPECT_EQ(reel(1), nullptr);
    for (int k : {0, 2, 3, 4}) {
        ASSERT_NE(reel(k), nullptr) << "reel " << k;
        EXPECT_EQ(reel(k)->name(), "list" + std::to_string(k + 1));
        EXPECT_EQ(reel(k)->index, k);
    }
    // The tall symbol on reel 4 makes reel 4 the effect reel; the others run 35 cells longer.
    Grid grid = withTall(restGrid(), 3);
    scriptFreeSpin(grid);
    ASSERT_TRUE(pressFreeSpin());
    ASSERT_TRUE(waitReplies(spins::kFreeSpin));
    EXPECT_EQ(effectReels(), std::vector<int>{3});
    EXPECT_EQ(stripLengths(), (std::vector<int>{20 + 35, -1, 24 + 35, 35, 28 + 35}));
    untilSettled(20);
    EXPECT_FALSE(view()->isScoll()) << "the free spin did not settle";
    grid[1] = {};
    EXPECT_EQ(reelWindow(), grid);
}

// ---- leaving ----

// With the lobby's content, so that the way back can end the machine's scene.
class BountyHunterLeavingTest : public BountyHunterMachineTest {
protected:
    std::vector<std::string> clientGroups() const override { return {"common", "game_common", "hall"}; }
    void SetUp() override {
        BountyHunterMachineTest::SetUp();
        if (HasFatalFailure()) return;
        for (const std::string& name : {GameSceneManager::HALL_SCENE, GameSceneManager::EMPTY_SCENE})
            engine::Engine::registerScene(name, [] {});
        // The way back shows the loading layer, made of the app's built-in packages.
        savedDataPath_ = engine::Application::dataPath();
        const std::filesystem::path app = dir / "app";
        std::filesystem::create_directories(app);
        std::filesystem::copy(std::filesystem::path(SLOT_SOURCE_DIR) / "content" / "builtin", app / "builtin",
                              std::filesystem::copy_options::recursive);
        engine::Application::setPaths("", "", app.string());
    }
    // The lobby's download the way back started, and the app folder, are no next test's.
    void TearDown() override {
        GameDownLocalData::reset();
        BountyHunterMachineTest::TearDown();
        if (!savedDataPath_.empty()) engine::Application::setPaths("", "", savedDataPath_);
    }
    std::string savedDataPath_;

    // The machine left for the lobby: its game gone from the slot state, its connection dropped, and
    // its scene ended with its mediator.
    void expectLeft(const engine::Ref<SlotBountyHunter::SlotScene>& alive) {
        EXPECT_EQ(slot->gameId, 0);
        EXPECT_EQ(sockets->client(kGameId), nullptr);
        EXPECT_EQ(GameSceneManager::currentScene, GameSceneManager::HALL_SCENE);
        playUntil([&] { return !alive.get(); }, 10);
        EXPECT_EQ(alive.get(), nullptr);
        EXPECT_EQ(MVC::AppReg::Instance()->RetrieveMediator<SlotBaseSceneMediator>(), nullptr);
        EXPECT_TRUE(errors().empty()) << errors().front();
    }
};

TEST_F(BountyHunterLeavingTest, TheLobbyButtonEndsTheSceneAndDropsTheGameConnection) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(sockets->client(kGameId), nullptr);
    engine::Ref<SlotBountyHunter::SlotScene> alive(scene);
    // Pressed within a frame, as the player's touches come.
    bool pressed = false, pausedThen = false;
    auto hook = engine::Engine::addFrameHook(engine::FramePhase::BeforeUpdate, [&] {
        if (pressed) return;
        pressed = press(child("top.btnlobby"));
        pausedThen = alive.get() && alive->pasue;
    });
    frame();
    engine::Engine::removeFrameHook(hook);
    scene = nullptr;  // it may be gone with this frame
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(pausedThen);
    expectLeft(alive);
}

// The headless player taps between frames: the lobby's load then ends the scene at once, inside the
// button's own click, and what is left of the click touches nothing of it.
TEST_F(BountyHunterLeavingTest, TheLobbyButtonPressedBetweenFramesEndsTheSceneAsWell) {
    startOnRest();
    ASSERT_FALSE(HasFatalFailure());
    engine::Ref<SlotBountyHunter::SlotScene> alive(scene);
    uikit::Object* lobby = child("top.btnlobby");
    ASSERT_NE(lobby, nullptr);
    scene = nullptr;  // gone with the press
    ASSERT_TRUE(uikit::Root::inst()->click(lobby));
    EXPECT_EQ(alive.get(), nullptr) << "the scene outlived the click";
    expectLeft(alive);
}
}  // namespace
