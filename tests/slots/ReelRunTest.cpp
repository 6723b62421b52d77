/*
 * Runs complete reel views against a small test package: a scene and a view are built, a loop is
 * started, a stage arrives, the reels stop and the view reports its result. randomScoll starts the
 * endless loop, scollSlotsGameVO replaces it with a stop strip for each reel, and the reels report
 * back through two callbacks until the last one ends the run. The scene owns the view and steps
 * it, so pausing the scene or dropping the view ends that flow. The later tests cover strips, bad
 * data, small queries, Lua access and the main view with its bottom bar.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ReelCells.h"
#include "SlotFixture.h"
#include "config/ReelsTempProxy.h"
#include "engine/GameObject.h"
#include "script/Ref.h"
#include "script/State.h"
#include "slots/engine/SlotBaseList.h"
#include "slots/engine/SlotBaseListItem.h"
#include "slots/engine/SlotBaseScene.h"
#include "slots/engine/SlotBaseView.h"
#include "slots/engine/SlotBottomComp.h"
#include "slots/engine/SlotTime.h"
#include "uikit/Button.h"
#include "uikit/Controller.h"

// "Runs N cells" below is the stop strip's length minus the record above the stage and the stage cells:
// the cells a reel rolls through before its stage enters (addlen of the reel run).

namespace {

using Columns = std::vector<std::vector<std::string>>;

// A scene that stays out of the way: the reel tests build the view themselves.
class IdleScene : public SlotBaseScene {
public:
    void CSStart() override {}
};

// A machine view: `reels` reels of three rows from the test package, wired as a machine wires them.
class TestView : public SlotBaseView {
public:
    TestView(SlotBaseScene* scene, int reels) : SlotBaseView(scene), reels_(reels) {}

    // Stops at the first reel that cannot be created, so itemList can be shorter than reels_. The
    // reels are 138 apart and show three rows of 120.
    void OnCreateGUI() override {
        for (int i = 0; i < reels_; ++i) {
            auto* reel = dynamic_cast<SlotBaseList*>(uikit::Package::createObject("SlotTest", "List_slot"));
            if (!reel) return;
            uikit::Root::inst()->addChild(reel);
            reel->setXY(static_cast<float>(i) * 138, 0);
            reel->init(3, 120, i, nullptr);
            // Both callbacks are bound to the view and not to a bare pointer alone: CompleteFun
            // can tell that its target has expired, which the test of a destroyed view depends on.
            reel->scrollCompleteFun = {this, &SlotBaseView::itemlistPlayEnd};
            reel->scrollTweenCompleteFun = {this, &SlotBaseView::itemlistPlayTweenEnd};
            itemList.push_back(reel);
        }
    }
    // Only counts, so a test can tell a result reported twice from one reported once.
    void showResult() override { ++results; }
    // Counts before passing on, because the base class method may end the run and with it call
    // showResult.
    void itemlistPlayEnd(SlotBaseList* list) override {
        if (reelCalls) ++*reelCalls;
        SlotBaseView::itemlistPlayEnd(list);
    }
    void itemlistPlayTweenEnd(SlotBaseList* list) override {
        if (reelCalls) ++*reelCalls;
        SlotBaseView::itemlistPlayTweenEnd(list);
    }

    int results = 0;
    int* reelCalls = nullptr;  // kept outside, so it can be read after the view is gone

private:
    int reels_;
};

// A missing record and a record without a symbol both read as "-", so a printed column keeps its
// length.
std::string idOf(const SlotBaseListItemVOPtr& vo) {
    return vo && vo->temp ? vo->temp->SymbolsId : "-";
}

std::vector<std::string> idsOf(const SlotBaseListItemVOList& list) {
    std::vector<std::string> ids;
    for (const auto& vo : list)
        ids.push_back(idOf(vo));
    return ids;
}

// A strip of 20 records with a stage of 3 gives 20 - 3 - 1 = 16 cells to run.
int runLength(const SlotBaseList* reel) {
    return static_cast<int>(reel->dataProvider().size() - reel->showdataProvider().size()) - 1;
}

// The records the visible cells of the reel's rows show, top first.
SlotBaseListItemVOList landed(const SlotBaseList* reel) {
    SlotBaseListItemVOList records;
    // visibleCells sorts by y, so the records line up with showdataProvider row by row and can be
    // compared directly.
    for (SlotBaseListItem* cell : visibleCells(reel))
        records.push_back(cell->vo());
    return records;
}

}  // namespace

class ReelRunTest : public SlotFixture {
protected:
    void SetUp() override {
        SlotFixture::SetUp();
        setDefaultSymbols();
        // Registered before makeView, since the view casts each created list to SlotBaseList and
        // gives up on the first that is not one.
        uikit::ObjectFactory::setPackageItemExtension<SlotBaseList>("ui://SlotTest/List_slot");
        uikit::ObjectFactory::setPackageItemExtension<SlotBaseListItem>("ui://SlotTest/Item_slot");
        scene = engine::GameObject::New("SlotScene")->AddComponent<IdleScene>();
        // Plain fillers, so that only the stage decides sounds and anticipation.
        scene->allSymbolsTemp = {symbols->getTempBySymbolsId("A"), symbols->getTempBySymbolsId("B")};
        makeView(5);
    }

    // The view is handed to the scene before initGUI runs, and a view the scene held before is
    // destroyed by that assignment. The raw pointer is taken first because made is empty after the
    // move.
    void makeView(int reels) {
        auto made = std::make_unique<TestView>(scene, reels);
        view = made.get();
        scene->view = std::move(made);
        view->initGUI();
    }
    SlotBaseList* reel(int k) const { return view->itemList[static_cast<size_t>(k)]; }
    int countPlayed(const std::string& name) const {
        return static_cast<int>(std::count(sounds.played.begin(), sounds.played.end(), name));
    }
    bool anyMoving() const {
        return std::any_of(view->itemList.begin(), view->itemList.end(), [](auto* r) { return r->isMove; });
    }

    SlotBaseScene* scene = nullptr;
    // Borrowed from scene->view. It dangles once a test resets the scene's view, until makeView
    // sets it again.
    TestView* view = nullptr;
};

TEST_F(ReelRunTest, StopStripsFollowTheAnticipation) {
    struct Case {
        const char* name;
        Columns stage;
        std::vector<int> runs;
        int firstSped;  // the reel whose stop speeds up the next; -1 none
    };
    // A plain reel k runs 16 + 2k cells. After the second U the next reel runs 50 more and each
    // later one 25 more again: in the second case reel 3 runs 22 + 50 = 72 and reel 4 runs 24 + 75
    // = 99. The case names count reels from 1, while firstSped counts from 0.
    const std::vector<Case> cases = {
        {"none",
         {{"A", "B", "A"}, {"B", "A", "B"}, {"A", "B", "A"}, {"B", "A", "B"}, {"A", "B", "A"}},
         {16, 18, 20, 22, 24},
         -1},
        {"once on reels 2 and 3",
         {{"A", "B", "A"}, {"A", "U", "B"}, {"U", "A", "B"}, {"B", "A", "B"}, {"A", "B", "A"}},
         {16, 18, 20, 72, 99},
         2},
        {"twice on reel 2",
         {{"A", "B", "A"}, {"U", "A", "U"}, {"A", "B", "A"}, {"B", "A", "B"}, {"A", "B", "A"}},
         {16, 18, 70, 97, 124},
         1},
        {"second only on the last reel",
         {{"U", "B", "A"}, {"B", "A", "B"}, {"A", "B", "A"}, {"B", "A", "B"}, {"A", "U", "A"}},
         {16, 18, 20, 22, 24},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->randomScoll();
        view->scollSlotsGameVO(stageOf(c.stage));
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(runLength(reel(k)), c.runs[static_cast<size_t>(k)]) << "reel " << k;
            // The mark stays on from the reel that completes the pair through the last one. A pair
            // completed on the last reel has no reel left to speed up, so nothing is marked.
            EXPECT_EQ(reel(k)->nextAddspeed, c.firstSped >= 0 && k >= c.firstSped) << "reel " << k;
            // One record above, then the stage cells themselves.
            EXPECT_EQ(reel(k)->dataProvider()[1], reel(k)->showdataProvider()[0]);
        }
        // Must be emptied again by a stage without anticipation: the cases share one view, and a
        // case without a pair follows one that has it.
        EXPECT_EQ(slot->haAddseed, c.firstSped >= 0 ? "U" : "");
        EXPECT_EQ(view->LastList, reel(4));
    }
}

TEST_F(ReelRunTest, AFullRunLandsTheStageAndSoundsEachStop) {
    // Scatters on reels 1, 3 and 5; an unknown id on reel 2 keeps its row and draws empty.
    SlotsGameVO stage =
        stageOf({{"S", "A", "B"}, {"A", "ZZ", "B"}, {"B", "S", "A"}, {"A", "B", "W"}, {"B", "A", "S"}});
    SlotsRewardLineVO line;
    line.element1Index = 2;
    line.element2Index = 2;
    stage.slotsRewardLines.push_back(line);

    view->randomScoll();
    EXPECT_TRUE(view->isScoll());
    EXPECT_EQ(sounds.played, std::vector<std::string>{"mp3_Roll"});
    // Lets the loop get going before the stage arrives, then forgets the start sound so that only
    // the stops are compared.
    advance(0.7);
    sounds.played.clear();
    view->scollSlotsGameVO(stage);
    EXPECT_TRUE(view->hasRewardLine);

    const SlotBaseListItemVOList& second = reel(1)->showdataProvider();
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(idsOf(second), (std::vector<std::string>{"A", "-", "B"}));
    // The reward line points at row 2. If the unknown id were dropped, B would move up to row 1
    // and this index would be past the end.
    EXPECT_EQ(idOf(second[static_cast<size_t>(line.elementIndex(1))]), "B");
    EXPECT_TRUE(logged(logs, "reel 1 row 1: symbol id 'ZZ'"));

    // A paused scene steps neither reels nor timers.
    int fired = 0;
    view->slottime->DelayedCall(
        1, [&fired] { ++fired; }, false);
    scene->pasue = true;
    // The position is taken after the pause is set; 3 s of frames must leave it exactly as it was.
    // The 1 s timer started above would also have fired in that time.
    const float y = reel(0)->scrollY();
    advance(3);
    EXPECT_EQ(reel(0)->scrollY(), y);
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_EQ(fired, 0);
    scene->pasue = false;

    // The timer had its whole second left, so it fires now, and once.
    advance(12);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(anyMoving());
    EXPECT_FALSE(view->isMove);
    EXPECT_EQ(view->results, 1);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(landed(reel(k)), reel(k)->showdataProvider()) << "reel " << k;
    // A stop with a scatter plays the hit sound numbered by the scatters so far, in place of the
    // plain stop sound. The two reels without a scatter give the two mp3_Reelstop entries between
    // the hits.
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"mp3_ScatterHit1", "mp3_Reelstop", "mp3_ScatterHit2",
                                                       "mp3_Reelstop", "mp3_ScatterHit3"}));
    EXPECT_EQ(view->scatterNum, 3);
}

TEST_F(ReelRunTest, AFastStopSoundsOnceAndTheAnticipationStillSpeedsUp) {
    struct Case {
        const char* name;
        Columns stage;
        int stopped;  // reels stopped at once: up to the first marked nextAddspeed
    };
    const std::vector<Case> cases = {
        {"no anticipation",
         {{"A", "B", "A"}, {"B", "A", "B"}, {"A", "B", "A"}, {"B", "A", "B"}, {"A", "B", "A"}},
         5},
        {"anticipation from reel 3",
         {{"A", "B", "A"}, {"A", "U", "B"}, {"U", "A", "B"}, {"B", "A", "B"}, {"A", "B", "A"}},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->results = 0;
        sounds.played.clear();
        sounds.looped.clear();
        view->randomScoll();
        advance(0.7);
        view->scollSlotsGameVO(stageOf(c.stage));
        // Set before the reels are stopped, as the stop callbacks run with it on and play one
        // shared stop sound.
        view->clickStop = true;
        for (int k = 0; k < c.stopped; ++k)
            reel(k)->stopScroll();
        advance(0.5);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(reel(k)->isMove, k >= c.stopped) << "reel " << k;
        // Reels 3 and 4 are left running by the hand stop. The first of them must already be at
        // double speed with the whirring loop on, as in an unhurried run.
        if (c.stopped < 5) {
            EXPECT_EQ(reel(3)->speed, 2 * reel(3)->defaultSpeed);
            EXPECT_NE(std::find(sounds.looped.begin(), sounds.looped.end(), "mp3_WhirringReel"),
                      sounds.looped.end());
        }
        advance(15);
        EXPECT_FALSE(anyMoving());
        EXPECT_EQ(view->results, 1);
        // The count covers the whole run, including the two reels that stop later in the
        // anticipation case.
        EXPECT_EQ(countPlayed("mp3_Reelstop"), 1);
        EXPECT_FALSE(view->clickStop);
    }
}

TEST_F(ReelRunTest, HeldReelsStayAndAllHeldShowsAtOnce) {
    struct Case {
        const char* name;
        Columns stage;
        std::vector<bool> moving;
        int results;
    };
    // Parentheses choose the count and value constructor: five columns of three H.
    const Columns allHeld(5, {"H", "H", "H"});
    const std::vector<Case> cases = {
        {"every row held", allHeld, {false, false, false, false, false}, 1},
        {"reel 1 held",
         {{"H", "H", "H"}, {"H", "A", "H"}, {"A", "B", "A"}, {"B", "A", "B"}, {"A", "B", "A"}},
         {false, true, true, true, true},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->results = 0;
        // The previous stage at rest, with the same held cells.
        SlotsGameVO before = stageOf(c.stage);
        // The order of this setup matters: undatalist fills the stage records, the loop lays them
        // out as cells, and checkNotMove then finds the held ones among both records and cells.
        view->undatalist(&before);
        for (SlotBaseList* r : view->itemList) {
            r->setDataProvider(r->showdataProvider());
            r->showDataProvider();
        }
        view->checkNotMove();
        EXPECT_EQ(view->getNotMoveNum(0), 3);
        EXPECT_EQ(reel(0)->notMoveRenderers.size(), 3u);

        view->scollSlotsGameVO(stageOf(c.stage));
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(reel(k)->isMove, c.moving[static_cast<size_t>(k)]) << "reel " << k;
            // A reel whose rows are all held keeps its stage as its whole strip and lets go of the
            // held cells. Reel 1 of the second case has an A between two H, so it still has to
            // run.
            if (!c.moving[static_cast<size_t>(k)]) {
                EXPECT_EQ(reel(k)->dataProvider(), reel(k)->showdataProvider());
                EXPECT_TRUE(reel(k)->notMoveRenderers.empty());
            }
        }
        EXPECT_EQ(view->results, c.results);
        // With all reels held the result was reported inside scollSlotsGameVO; running on must not
        // report it a second time.
        advance(15);
        EXPECT_EQ(view->results, 1);
        view->removeNotMove();
        EXPECT_EQ(view->getNotMoveNum(0), 0);
    }
}

TEST_F(ReelRunTest, DefaultGridLeavesOutUnknownIds) {
    // The third column has one row only, to show that columns of the default grid may differ in
    // length.
    scene->defaultTemp = {{"A", "ZZ", "B"}, {"B", "A", "B"}, {"S"}, {"A", "B", "A"}, {"B", "A", "B"}};
    // Without a stage, and with a stage that has no reel window.
    const SlotsGameVO windowless;
    for (const SlotsGameVO* stage : std::vector<const SlotsGameVO*>{nullptr, &windowless}) {
        logs.clear();
        view->undatalist(stage);
        EXPECT_EQ(idsOf(reel(0)->showdataProvider()), (std::vector<std::string>{"A", "B"}));
        // Unlike a stage, the default grid drops the unknown id, so B moves to index 1. Its
        // eleIndex still holds 2, the row it was written in.
        EXPECT_EQ(reel(0)->showdataProvider()[1]->eleIndex, 2);
        EXPECT_EQ(idsOf(reel(2)->showdataProvider()), std::vector<std::string>{"S"});
        EXPECT_TRUE(logged(logs, "reel 0 row 1: symbol id 'ZZ'"));
    }
}

TEST_F(ReelRunTest, OnlyTheUpperRunOfATallSymbolIsMarked) {
    setSymbols({{"A", 2, "pic_A", 0, 0, "", 0, 0, ""},
                {"T", 1, "pic_T", 0, 3, "TT", 0, 0, ""},
                {"T2", 1, "pic_T", 0, 2, "TT", 0, 0, ""},
                {"TT", 1, "pic_T", 0, 0, "", 0, 0, ""}});
    struct Case {
        std::vector<std::string> column;
        std::vector<int> lianindex;  // -1: not marked
    };
    // In the first case both pairs are long enough for T2, yet the lower one stays unmarked. The
    // second case starts a run below another symbol, and in the last two T fall short of the three
    // that T needs.
    const std::vector<Case> cases = {
        {{"T2", "T2", "A", "T2", "T2"}, {0, 1, -1, -1, -1}},
        {{"A", "T", "T", "T"}, {-1, 0, 1, 2}},
        {{"T", "T", "A"}, {-1, -1, -1}},  // the run is too short for the symbol
    };
    for (const Case& c : cases) {
        // A stage of one column is enough, because only reel 0 is read below.
        SlotsGameVO stage = stageOf({c.column});
        view->undatalist(&stage);
        const SlotBaseListItemVOList& cells = reel(0)->showdataProvider();
        ASSERT_EQ(cells.size(), c.column.size());
        for (size_t r = 0; r < cells.size(); ++r) {
            const bool marked = c.lianindex[r] >= 0;
            // Unmarked cells must have no liantemp at all; this row is what tells a cell that it
            // belongs to a tall picture.
            EXPECT_EQ(cells[r]->liantemp != nullptr, marked) << c.column[0] << " row " << r;
            if (marked) {
                EXPECT_EQ(cells[r]->liantemp->SymbolsId, "TT");
                EXPECT_EQ(cells[r]->lianindex, c.lianindex[r]);
            }
        }
    }
}

TEST_F(ReelRunTest, StripsComeFromTheReelStrips) {
    // Reels 1 and 2 have strips of ten (A, B, A, ...); the others have none.
    std::vector<SlotBaseScene::ReelRows> strips(2);
    for (auto& strip : strips)
        for (int i = 0; i < 10; ++i) {
            auto row = std::make_shared<LocalDB::ReelsTempData>();
            row->Symbols = i % 2 ? "B" : "A";
            row->eleIndex = i;
            strip.push_back(row);
        }
    scene->reellist = strips;

    // The S at position 0 is not on the strip, which has A there. That makes it possible to tell
    // stage records from records read off the strip.
    SlotsGameVO stage = stageOf({{"S", "A", "B"}, {"A", "B", "A"}, {"B", "A", "B"}});  // positions 0, 1, 2
    view->undatalist(&stage);

    // One record above, three stage cells and four to run make eight, numbered from -1 to 6.
    SlotBaseListItemVOList stop = view->listAddRadomVO(reel(0), 4, false);
    std::vector<int> positions;
    for (const auto& vo : stop)
        positions.push_back(vo->eleIndex);
    EXPECT_EQ(positions, (std::vector<int>{-1, 0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(stop[0]->reelsTemp, strips[0][9]);  // one before the first position wraps
    EXPECT_EQ(idOf(stop[0]), "B");
    EXPECT_EQ(idOf(stop[1]), "S");  // the stage cells themselves

    // The request is for 25 cells, but a loop over a strip is one turn of it: ten records, from
    // one above the stage through position 8.
    SlotBaseListItemVOList loop = view->listAddRadomVO(reel(0), 25, true);
    ASSERT_EQ(loop.size(), 10u);
    EXPECT_EQ(loop.front()->eleIndex, -1);
    EXPECT_EQ(loop.back()->eleIndex, 8);

    // A reel past the strips fills at random: one above, the stage, then the run.
    SlotBaseListItemVOList random = view->listAddRadomVO(reel(3), 5, false);
    EXPECT_EQ(random.size(), 1u + reel(3)->showdataProvider().size() + 5u);
    EXPECT_NE(random.front()->temp, nullptr);

    struct Wrap {
        int eleIndex, reel;
        int expected;  // strip position; -1: none
    };
    // Positions wrap in both directions. On a strip of ten, 23 becomes 3, and -11 becomes 9
    // because a negative remainder has to be lifted back into 0..9.
    for (const Wrap& w : {Wrap{-1, 0, 9}, Wrap{10, 0, 0}, Wrap{23, 1, 3}, Wrap{-11, 1, 9}, Wrap{0, 2, -1}}) {
        auto row = scene->getReelsTempData(w.eleIndex, w.reel);
        EXPECT_EQ(row ? row->eleIndex : -1, w.expected) << w.eleIndex << " on reel " << w.reel;
    }
    // Reel 2 now has an entry but no rows, and wrapping by a length of zero must be avoided.
    scene->reellist->push_back({});
    EXPECT_EQ(scene->getReelsTempData(0, 2), nullptr);  // an empty strip
    // reellist is optional, so no strips at all is a state of its own beside an empty strip.
    scene->reellist.reset();
    EXPECT_EQ(scene->getReelsTempData(0, 0), nullptr);
}

TEST_F(ReelRunTest, TheLoopStartsAboveWhereTheReelStands) {
    SlotBaseScene::ReelRows strip;
    for (int i = 0; i < 10; ++i) {
        auto row = std::make_shared<LocalDB::ReelsTempData>();
        row->Symbols = i % 2 ? "B" : "A";
        row->eleIndex = i;
        strip.push_back(row);
    }
    scene->reellist = std::vector<SlotBaseScene::ReelRows>{strip};
    // Builds stage records straight from strip positions, so that eleIndex in the result can be
    // compared with the numbers in the cases.
    auto records = [this](const std::vector<int>& positions) {
        SlotBaseListItemVOList list;
        for (int p : positions)
            list.push_back(scene->getReelsVO(p, 0));
        return list;
    };
    struct Case {
        const char* name;
        std::vector<int> shown;  // strip positions on screen, none: no cells laid out
        std::vector<int> stage;
        int start;
    };
    // In this order: the reel keeps its cells from one case to the next.
    const std::vector<Case> cases = {
        {"nothing to go by", {}, {}, -1},
        {"the stage cells", {}, {7, 8, 9}, 6},
        {"the cells on screen, ahead of the stage", {4, 5, 6}, {7, 8, 9}, 3},
    };
    SlotBaseList* r = reel(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.shown.empty()) {
            r->setShowdataProvider(records(c.shown));
            r->setDataProvider(r->showdataProvider());
            r->showDataProvider();
        }
        // Set after the cells are laid out: in the third case the cells show 4, 5, 6 while the
        // stage already holds 7, 8, 9, and the start must come from the cells.
        r->setShowdataProvider(records(c.stage));
        SlotBaseListItemVOList loop = view->listAddRadomVO(r, 25, true);
        ASSERT_EQ(loop.size(), 10u);
        EXPECT_EQ(loop.front()->eleIndex, c.start);
    }
    // randomScoll must use the same start. The screen still shows 4, 5, 6, so the loop begins at 3
    // and joins on without a jump.
    view->randomScoll();
    EXPECT_EQ(r->dataProvider().front()->eleIndex, 3);

    // Settled after a run, the reel keeps the cell above its rows; the loop still starts one above
    // its top row.
    r->setShowdataProvider(records({7, 8, 9}));
    r->setDataProvider(view->listAddRadomVO(r, 16, false));
    r->scrollToTop(-1, false);
    advance(5);
    ASSERT_FALSE(r->isMove);
    ASSERT_LT(r->activeRenderers.front()->y(), 0);
    // The rows show 7, 8, 9 and the cell above them shows 6. Starting from that hidden cell would
    // give 5, so cells above the window have to be passed over.
    EXPECT_EQ(view->listAddRadomVO(r, 25, true).front()->eleIndex, 6);
}

TEST_F(ReelRunTest, AViewDestroyedMidRunIsNeverCalledBack) {
    int calls = 0;
    // The counter lives in the test because the view's own members cannot be read once it is
    // destroyed.
    view->reelCalls = &calls;
    view->randomScoll();
    advance(0.7);
    view->scollSlotsGameVO(stageOf(Columns(5, {"A", "B", "A"})));
    // Until the first reel reaches its stop: it bounces now.
    for (int f = 0; f < 1200 && calls == 0; ++f)
        frame();
    ASSERT_EQ(calls, 1);
    // Copied before the view goes, to ask the callback afterwards whether it knows its target is
    // gone.
    const CompleteFun stop{view, &SlotBaseView::itemlistPlayEnd};
    scene->view.reset();
    EXPECT_TRUE(stop.expired());
    advance(15);
    EXPECT_EQ(calls, 1);

    // Reels its owner has freed before the view goes are not touched again.
    makeView(5);
    // Taken out of the scene, so the frame below runs with no view to step while the reels in
    // itemList are already disposed.
    std::unique_ptr<SlotBaseView> held = std::move(scene->view);
    for (SlotBaseList* r : view->itemList)
        r->dispose();
    frame();
    // The view's destructor meets reels that are already gone; the frame after it gives anything
    // left over from either side a chance to run.
    held.reset();
    frame();
}

TEST_F(ReelRunTest, BadMachineDataIsLoggedNotFatal) {
    // Three reels in use although the stage has five; an empty random pool.
    scene->view.reset();
    // The view is rebuilt with three reels before the pool is emptied, so the pool is empty only
    // for the strips made from here on.
    makeView(3);
    scene->allSymbolsTemp.clear();
    view->randomScoll();
    // An empty pool must not shorten the strip: it still has one record above, the stage and 25 to
    // run, with records that hold no symbol.
    EXPECT_EQ(reel(0)->dataProvider().size(), 1u + reel(0)->showdataProvider().size() + 25u);
    EXPECT_EQ(reel(0)->dataProvider()[0]->temp, nullptr);
    EXPECT_TRUE(logged(logs, "random symbol pool is empty"));
    EXPECT_TRUE(logged(logs, "has no item 'game1'"));

    view->scollSlotsGameVO(
        stageOf({{"A", "B", "A"}, {"B", "A", "B"}, {"A", "B", "A"}, {"B", "A", "B"}, {"A", "B", "A"}}));
    // The last reel is the last one the view has, not the last one in the stage; waiting for a
    // fifth reel would leave the run without an end.
    EXPECT_EQ(view->LastList, reel(2));
    EXPECT_TRUE(logged(logs, "cells for reel 3"));
    advance(12);
    EXPECT_EQ(view->results, 1);
    // A reel number past the view and a reel without a successor are answered with 0 and null.
    EXPECT_EQ(view->getNotMoveNum(7), 0);
    EXPECT_EQ(view->getNextList(reel(2)), nullptr);
}

TEST_F(ReelRunTest, ALastReelThatCannotRunStillEndsTheRun) {
    // The last reel settles inside its own start (no room to scroll, no bounce): the run ends once.
    reel(4)->maxScroll = 0;
    reel(4)->notScrollTween = true;
    const Columns columns = {
        {"A", "B", "A"}, {"B", "A", "B"}, {"A", "B", "A"}, {"B", "A", "B"}, {"A", "B", "A"}};
    view->scollSlotsGameVO(stageOf(columns));
    EXPECT_EQ(view->LastList, reel(4));
    // The result is in before a single frame has run, and the other reels settling later must not
    // add another.
    EXPECT_EQ(view->results, 1);
    EXPECT_FALSE(view->isMove);
    advance(12);
    EXPECT_EQ(view->results, 1);
}

TEST_F(ReelRunTest, SmallQueries) {
    // A difference of 0.019 still counts as equal and one of 0.021 does not.
    EXPECT_TRUE(SlotBaseView::eqCloor({0.5f, 0, 0, 1}, {0.519f, 1, 1, 1}));
    EXPECT_FALSE(SlotBaseView::eqCloor({0.5f, 0, 0, 1}, {0.521f, 0, 0, 1}));

    SlotsGameVO stage = stageOf({{"S", "A", "S"}, {"A", "B", "A"}, {"X", "S", "A"}});
    view->undatalist(&stage);
    // Two scatters on the first reel and one on the third; symbols are counted across reels and
    // not once per reel.
    EXPECT_EQ(view->getSymbolsTypeNum(SlotProxy::TypeScatter), 3);
    EXPECT_EQ(view->getSymbolsTypeNum(SlotProxy::TypeBonus), 1);

    // The third entry stays blank, so the lookup by type also meets an entry that names no symbol.
    std::vector<CollectElementVO> collect(3);
    collect[0].symbols = "A";
    collect[0].num = 4;
    collect[1].symbols = "X";
    collect[1].num = 7;
    EXPECT_EQ(view->getElementNums(&collect, SlotProxy::TypeBonus), 7);
    EXPECT_EQ(view->getElementNums(&collect, SlotProxy::TypeJackPot), 0);
    EXPECT_EQ(view->getElementNums(nullptr, SlotProxy::TypeBonus), 0);

    SlotBaseListItemVOList oldList = symbolRecords({"S", "A", "A", "B"});
    SlotBaseListItemVOList newList = symbolRecords({"S", "S", "A", "S"});
    // Only cells that have newly become S are listed. Row 0 was S before, so rows 1 and 3 remain,
    // each written as the prefix 12 followed by the row.
    EXPECT_EQ(view->getSymbolsList(newList, oldList, 12, "S"), (std::vector<std::string>{"121", "123"}));

    // Null stage cells are skipped, whoever let them in.
    reel(0)->setShowdataProvider({nullptr, symbolRecord("H"), nullptr, symbolRecord("T")});
    view->checkSameSymbols();
    view->checkNotMove();
    EXPECT_EQ(view->getNotMoveNum(0), 1);
    view->removeNotMove();
    EXPECT_EQ(view->getNotMoveNum(0), 0);
    // The null cells count towards the strip, which has one above, four stage entries and two to
    // run; leaving them out would shift the rows.
    EXPECT_EQ(view->listAddRadomVO(reel(0), 2, false).size(), 1u + 4u + 2u);

    view->setIsScoll(true);
    EXPECT_TRUE(view->isMove);
    view->Dispose();
    EXPECT_TRUE(view->itemList.empty());
    // A disposed view can still be stepped by its scene, so a step with no reels left has to be
    // harmless.
    view->CSFixedUpdate();
}

TEST_F(ReelRunTest, ScriptsTuneTheViewThroughItsScene) {
    script::State& lua = script::State::shared();
    lua.globals().set("scene", scene);
    // The two numbers are set before the stage is handed over, because that call reads them to
    // build the stop strips. The script also takes the length of itemList, which Lua sees as a
    // list.
    ASSERT_TRUE(lua.run(R"(
        local view = scene.view
        view.scollLoopItems = 10
        view.stopDelayItems = 1
        reels = #view.itemList
    )",
                        "=test"));
    EXPECT_EQ(lua.globals().get<int>("reels"), 5);
    view->scollSlotsGameVO(stageOf(Columns(5, {"A", "B", "A"})));
    // Reel k runs scollLoopItems + k * stopDelayItems cells: 10 for the first and 10 + 4 * 1 = 14
    // for the last.
    EXPECT_EQ(runLength(reel(0)), 10);
    EXPECT_EQ(runLength(reel(4)), 14);
}

TEST_F(ReelRunTest, TheMainViewAndItsBottomBar) {
    // The smallest package the view can work with: game1 is the main view, and its child
    // swich_bottom holds the spin and free-spin buttons. The pages of spin_stop are numbered in
    // order, 0 spin, 1 stop and 2 auto.
    constexpr const char* kMachine = R"(<?xml version="1.0" encoding="utf-8"?>
<package id="5v1e0002" name="SlotViewTest">
  <component id="b1" name="Btn" width="100" height="50" extension="button"/>
  <component id="c1" name="SpinPanel" width="100" height="50">
    <controller name="spin_stop" selected="0"><page name="spin"/><page name="stop"/><page name="auto"/></controller>
    <component id="n1" name="btn_spin" src="Btn"/>
  </component>
  <component id="c2" name="swich_bottom2" width="1366" height="120">
    <component id="n1" name="btn_spin" src="SpinPanel"/>
    <component id="n2" name="btn_freespin" src="Btn"/>
  </component>
  <component id="c3" name="game1" width="1366" height="768">
    <component id="n1" name="swich_bottom" src="swich_bottom2" y="648"/>
  </component>
</package>
)";
    std::string error;
    ASSERT_NE(uikit::Package::addPackageFromBytes(kMachine, "SlotViewTest.xml", &error), nullptr) << error;
    // Has to come before makeView, which creates game1 and the bar inside it; otherwise the bar
    // would not be built as a SlotBottomComp.
    uikit::ObjectFactory::setPackageItemExtension<SlotBottomComp>("ui://SlotViewTest/swich_bottom2");
    scene->packageName = "SlotViewTest";
    uikit::Root* root = uikit::Root::inst();
    // Differs from the 1366 by 768 of game1, so the size check below shows that the main view was
    // fitted to the root.
    root->setScreenSize(1600, 900);
    makeView(5);

    ASSERT_NE(view->mainView, nullptr);
    // Index 0 is the back of the root, which keeps the reels in front of the main view.
    EXPECT_EQ(root->getChildAt(0), view->mainView);
    EXPECT_EQ(view->mainView->size(), root->size());
    SlotBottomComp* bar = view->bottomcomp;
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->btn_spin, nullptr);
    ASSERT_NE(bar->btn_freespin, nullptr);
    ASSERT_NE(bar->spin_stop, nullptr);

    // A spin locks the bar; the end of the reel run brings the spin face back, except in auto-spin.
    slot->canClickButton = true;
    bar->btn_spin->setEnabled(false);
    bar->spin_stop->setSelectedIndex(1);
    // The button and the face were put into their spinning state by hand just above, so listend
    // has something to undo.
    view->setIsScoll(true);
    EXPECT_FALSE(slot->canClickButton);
    view->listend();
    EXPECT_TRUE(bar->btn_spin->enabled());
    EXPECT_EQ(bar->spin_stop->selectedIndex(), 0);
    // In auto-spin the next round follows, so the auto page must survive the end of the run.
    bar->isAutoSpin = true;
    bar->spin_stop->setSelectedIndex(2);
    view->listend();
    EXPECT_EQ(bar->spin_stop->selectedIndex(), 2);

    // Kept aside because Dispose sets view->mainView to null, and the component still has to be
    // asked whether it was disposed.
    uikit::Component* main = view->mainView;
    view->Dispose();
    EXPECT_TRUE(main->isDisposed());
    EXPECT_EQ(view->mainView, nullptr);
}
