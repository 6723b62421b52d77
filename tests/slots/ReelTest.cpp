/*
 * Drives a real SlotBaseList through layout, spin, stop, bounce and settle, and checks its
 * numbers, its callbacks and its cells. A test installs the target records and a strip that holds
 * them, calls scrollToTop, then steps the reel with updata until isMove drops; engine frames then
 * carry the bounce tween to its end. The reel's two callbacks push "stop" and "settled" into one
 * shared event log, which the helpers poll and the tests compare in order. Targets are matched by
 * record pointer, so the same record objects must go into both the target list and the strip.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SlotFixture.h"
#include "slots/engine/SlotBaseList.h"
#include "slots/engine/SlotBaseListItem.h"
#include "tween/Tweens.h"
#include "uikit/Transition.h"

namespace {

constexpr float kStep = 1.0f / 60;
constexpr const char* kCellUrl = "ui://SlotTest/Item_slot";
constexpr const char* kReelUrl = "ui://SlotTest/List_slot";

// Notes where the first target sits when the bounce is over, before the reel lets go of its clip.
class ProbeReel : public SlotBaseList {
public:
    // Hooks the moment between the end of the bounce and the settle. The position has to be read
    // before the base call, because the base call can snap the first target to y 0 and so hide
    // where the bounce really landed. Leaving out the base call would also lose the "settled"
    // event that settle() waits for.
    void scrollTweenComplete() override {
        const auto& targets = showdataProvider();
        SlotBaseListItem* first = targets.empty() ? nullptr : getRendererByVO(targets[0]);
        // Stays empty when there are no targets or when no cell shows the first one, so a test can
        // tell "no cell" from "landed at 0".
        landedY = first ? std::optional<float>(first->y()) : std::nullopt;
        SlotBaseList::scrollTweenComplete();
    }
    std::optional<float> landedY;
};

// A real reel of three 120 px rows built from the machine package, with the view's way of making
// strips: one record above the targets, the targets, then the records to roll through.
class ReelTest : public SlotFixture {
protected:
    void SetUp() override {
        SlotFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before the package is used.
        if (HasFatalFailure()) return;
        setDefaultSymbols();
        // Counts each cell that is really constructed. A cell taken back from the reel's pool does
        // not pass through here, which is what lets the pooling test compare cellsMade with the
        // cells the reel holds.
        uikit::ObjectFactory::setPackageItemExtension(kCellUrl, [this] {
            ++cellsMade;
            return std::unique_ptr<uikit::Object>(new SlotBaseListItem());
        });
        reel = makeReel();
    }

    // Machines set their clip margins before the reel is built.
    SlotBaseList* makeReel(int overheight = 0, int overwidth = 0, bool initReel = true) {
        // The margins are captured by value because the registered creator outlives this call.
        // Each call registers it again, so the reel created just below gets this call's margins
        // and not those of an earlier reel.
        uikit::ObjectFactory::setPackageItemExtension(kReelUrl, [overheight, overwidth] {
            auto r = std::make_unique<ProbeReel>();
            r->overheight = overheight;
            r->overwidth = overwidth;
            return std::unique_ptr<uikit::Object>(r.release());
        });
        auto* r = dynamic_cast<SlotBaseList*>(uikit::Package::createObject(kPackage, "List_slot"));
        // An EXPECT and not an ASSERT, since ASSERT macros need a function that returns void; the
        // null return below takes its place.
        EXPECT_NE(r, nullptr);
        if (!r) return nullptr;
        uikit::Root::inst()->addChild(r);
        // With initReel false the reel keeps its state from before init, which the test for runs
        // that cannot stop relies on.
        if (initReel) r->init(3, kRowHeight, 0, nullptr);
        // Both callbacks write to the same log, so the order of "stop" and "settled" can be
        // checked as well as their presence. Reels made in one test share this log, hence the
        // clears between cases.
        r->scrollCompleteFun = [this](SlotBaseList*) { events.push_back("stop"); };
        r->scrollTweenCompleteFun = [this](SlotBaseList*) { events.push_back("settled"); };
        return r;
    }

    // Index 0 is the record above the targets, the targets take 1 to 3 for a three-row reel, and
    // the padding alternates B and A after them. With extra = 16 the strip has 1 + 3 + 16 = 20
    // records. A moving reel reads it from the high end down, so the padding rolls by first, then
    // the targets bottom row first, then index 0.
    SlotBaseListItemVOList stripFor(const SlotBaseListItemVOList& targets, int extra) {
        SlotBaseListItemVOList strip{symbolRecord("B")};
        strip.insert(strip.end(), targets.begin(), targets.end());
        for (int i = 0; i < extra; ++i)
            strip.push_back(symbolRecord(i % 2 ? "A" : "B"));
        return strip;
    }
    // Gives the reel a stage and a strip of `extra` records to roll through.
    SlotBaseListItemVOList stage(SlotBaseList* r, const std::vector<std::string>& ids, int extra = 16) {
        SlotBaseListItemVOList targets = symbolRecords(ids);
        // The targets go in before the strip, because laying out a first strip looks for the first
        // target in it to pick the starting row.
        r->setShowdataProvider(targets);
        r->setDataProvider(stripFor(targets, extra));
        return targets;
    }

    // Steps of `dt` until the stop cell has entered (bounded).
    int runToStop(SlotBaseList* r, float dt) {
        // Calls updata directly, without engine frames, so the caller chooses the step size. The
        // limit of 10000 turns a reel that never stops into a failed expectation instead of a
        // hang.
        int steps = 0;
        while (r->isMove && steps < 10000) {
            r->updata(dt);
            ++steps;
        }
        return steps;
    }
    // Engine frames until the bounce is over (bounded).
    int settle() {
        // Needs the log to be cleared since the last run: an old "settled" entry would end the
        // loop before the first frame. A bounce that never ends gives up after 600 frames, and the
        // caller's check on the events then fails.
        int frames = 0;
        while (std::find(events.begin(), events.end(), "settled") == events.end() && frames < 600) {
            frame();
            ++frames;
        }
        return frames;
    }
    // A full spin from rest: start, stop cell, bounce.
    void spin(SlotBaseList* r, const std::vector<std::string>& ids, float dt = kStep) {
        // Clearing first keeps a "settled" from the previous spin from ending settle() at once.
        events.clear();
        stage(r, ids);
        r->scrollToTop(0, false);
        runToStop(r, dt);
        settle();
    }

    static SlotBaseListItem* cellOf(SlotBaseList* r, const SlotBaseListItemVOPtr& v) {
        return r->getRendererByVO(v);
    }
    // The records of the visible cells, top first, with their rows' y.
    static std::vector<std::pair<SlotBaseListItemVOPtr, float>> shown(SlotBaseList* r) {
        std::vector<std::pair<SlotBaseListItemVOPtr, float>> out;
        for (SlotBaseListItem* c : r->activeRenderers)
            if (c->visible()) out.emplace_back(c->vo(), c->y());
        // Sorted by position, so the result does not depend on the order in which the reel keeps
        // its cells.
        std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.second < b.second; });
        return out;
    }
    static std::vector<SlotBaseListItem*> shownCells(SlotBaseList* r) {
        std::vector<SlotBaseListItem*> out;
        for (SlotBaseListItem* c : r->activeRenderers)
            if (c->visible()) out.push_back(c);
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        return out;
    }
    // Compares record pointers, not symbols, so a cell that shows another record with the same
    // symbol fails. The size check also fails if a cell outside the target rows is still visible.
    // Its ASSERT leaves this helper alone; the calling test goes on.
    static void expectSettledOn(SlotBaseList* r, const SlotBaseListItemVOList& targets) {
        auto cells = shown(r);
        ASSERT_EQ(cells.size(), targets.size());
        for (size_t i = 0; i < targets.size(); ++i) {
            EXPECT_EQ(cells[i].first, targets[i]) << "row " << i;
            EXPECT_NEAR(cells[i].second, static_cast<float>(i) * kRowHeight, 1e-3) << "row " << i;
        }
    }

    // Added to the root in makeReel; the fixture holds a plain pointer and does not delete it.
    SlotBaseList* reel = nullptr;
    std::vector<std::string> events;
    int cellsMade = 0;
};

// A reel's first strip is shown at rest with the targets already on their rows, while a later
// strip starts at its far end, ready to roll. The first target has index 1, so scrollY is 1 * 120.
TEST_F(ReelTest, FirstStripLaysTheTargetsOutAtRest) {
    auto targets = stage(reel, {"A", "W", "S"});
    EXPECT_EQ(reel->startIndex, 1);
    EXPECT_FLOAT_EQ(reel->scrollY(), 120);
    // The largest move per step: three rows of 120 px, each less the 8 px bounce and 1 more, give
    // 333 px.
    EXPECT_EQ(reel->maxScroll, 3 * (120 - 8 - 1));
    EXPECT_FLOAT_EQ(reel->itemmaxy, 360);
    ASSERT_EQ(reel->activeRenderers.size(), 3u);
    expectSettledOn(reel, targets);
    // inShowDataIndex counts from 1, top row first.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(targets[i]->inShowDataIndex, i + 1);
    // The second strip is consumed from its end.
    stage(reel, {"B", "B", "B"}, 5);
    // The second strip has 1 + 3 + 5 = 9 records. startIndex is one past the last record, so index
    // 8 is the next to enter.
    EXPECT_EQ(reel->startIndex, 9);
    EXPECT_FLOAT_EQ(reel->scrollY(), 9 * 120);
}

// When the first target is not in the strip, the start is the strip length less the three rows,
// never below 0: 10 records start at 7, while 3, 2 and 0 records start at 0.
TEST_F(ReelTest, StripWithoutTheFirstTargetStartsAtItsLastRows) {
    struct Case {
        int length;
        int start;
    };
    for (Case c : {Case{10, 7}, Case{3, 0}, Case{2, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.length);
        events.clear();
        errors.clear();
        SlotBaseList* r = makeReel();
        // These records are made apart from the strip, so the search by pointer cannot find them
        // there.
        r->setShowdataProvider(symbolRecords({"A", "A", "A"}));
        SlotBaseListItemVOList strip;
        for (int i = 0; i < c.length; ++i)
            strip.push_back(symbolRecord("B"));
        r->setDataProvider(strip);
        EXPECT_EQ(r->startIndex, c.start);
        ASSERT_EQ(r->activeRenderers.size(), 3u);
        // Rows past the strip's end show nothing.
        if (c.length == 2) {
            // Two records fill rows 0 and 1; the third cell still exists but carries no record.
            EXPECT_EQ(r->activeRenderers[2]->vo(), nullptr);
        }
        // Every run ends with both callbacks; on an empty strip nothing could ever enter, so the
        // run ends as it starts.
        r->scrollToTop(0, false);
        EXPECT_EQ(r->isMove, c.length > 0);
        EXPECT_EQ(logged(errors, "an empty strip"), c.length == 0);
        runToStop(r, kStep);
        settle();
        // Holds for the empty strip too. Code that waits for both callbacks therefore gets them,
        // in the same order, even if the reel never moved.
        EXPECT_EQ(events, (std::vector<std::string>{"stop", "settled"}));
        r->dispose();
    }
}

// Each case removes something a run needs in order to stop. Without init there is no row setup;
// rows of 9 px leave 9 - 8 - 1 = 0 px of movement per step; with stop index 0 no strip index lies
// below it; with a negative row count there are no cells. "stop" comes at once, while "settled"
// still needs engine frames.
TEST_F(ReelTest, ARunThatCouldNeverStopEndsAtOnceWithBothCallbacks) {
    struct Case {
        const char* name;
        std::function<SlotBaseList*()> make;
        float delay;
        int steps;  // steps before the run ends
    };
    // Whatever the wait, a run known to be stuck ends in scrollToTop; one that finds no cells to
    // move ends in its first step.
    const std::vector<Case> cases{
        {"init not run", [&] { return makeReel(0, 0, false); }, 0.5f, 0},
        {"rows no taller than the bounce",
         [&] {
             SlotBaseList* r = makeReel();
             r->init(3, 9, 0, nullptr);
             return r;
         },
         0.5f, 0},
        {"stop index 0",
         [&] {
             SlotBaseList* r = makeReel();
             r->stopIndex = 0;
             return r;
         },
         0.5f, 0},
        {"no rows to lay out",
         [&] {
             SlotBaseList* r = makeReel();
             // Set before the strip is installed, so the layout makes no cells. The run still
             // starts here and finds this out in its first updata, hence one step and no delay.
             r->showNumber = -3;
             return r;
         },
         0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        errors.clear();
        SlotBaseList* r = c.make();
        stage(r, {"A", "B", "A"});
        r->scrollToTop(c.delay, false);
        for (int i = 0; i < c.steps; ++i)
            r->updata(kStep);
        EXPECT_FALSE(r->isMove);
        // "settled" must not be here yet: ending a stuck run early still leaves the second
        // callback to come later.
        EXPECT_EQ(events, std::vector<std::string>{"stop"});
        EXPECT_TRUE(logged(errors, "cannot reach its stop"));
        settle();
        EXPECT_EQ(events, (std::vector<std::string>{"stop", "settled"}));
        r->dispose();
    }
}

// A negative count set directly on the field is treated as no rows when cells are laid out, and
// the three cells in use go to the pool. Passed to init, a negative count is stored as 0 and
// logged.
TEST_F(ReelTest, NegativeRowCountLaysOutNoRows) {
    stage(reel, {"A", "B", "A"});
    reel->showNumber = -1;
    reel->creatRenderers();
    EXPECT_TRUE(reel->activeRenderers.empty());
    EXPECT_EQ(reel->inactiveRenderers.size(), 3u);
    reel->init(-2, kRowHeight, 0, nullptr);
    EXPECT_EQ(reel->showNumber, 0);
    EXPECT_EQ(reel->maxScroll, 0);
    EXPECT_TRUE(logged(errors, "given -2 rows"));
}

// The factor starts at 0.5 and grows by 2 per second, so it reaches 1 after 15 steps of 1/60 s.
// Step 1 moves 0.533 * 2000 / 60 = 17.8 px, and a step at full speed 33.3 px. scrollY falls by the
// same amount as the cells move down.
TEST_F(ReelTest, StartRampsFromHalfToFullSpeedInAQuarterSecond) {
    stage(reel, {"A", "A", "A"});
    // A second strip is needed because the first one starts at its targets; this one starts at
    // record 44 and leaves plenty to roll through.
    stage(reel, {"B", "B", "B"}, 40);
    reel->scrollToTop(0, false);
    EXPECT_FLOAT_EQ(reel->addSpeedf, 0.5f);
    for (int k = 1; k <= 20; ++k) {
        const float before = reel->scrollY();
        SlotBaseListItem* cell = reel->activeRenderers[1];
        const float y = cell->y();
        reel->updata(kStep);
        const float factor = std::min(1.0f, 0.5f + 2 * kStep * k);
        EXPECT_NEAR(before - reel->scrollY(), factor * 2000 * kStep, 1e-2) << "step " << k;
        EXPECT_NEAR(cell->y() - y, factor * 2000 * kStep, 1e-2) << "step " << k;
    }
    EXPECT_FLOAT_EQ(reel->addSpeedf, 1);
}

// Ten seconds at 2000 px per second would be 20000 px, but the step is cut to 333. That is less
// than the three rows' 360 px, so one long step cannot carry the reel past a full screen of
// records. The speed factor still ends at 1 and does not overshoot.
TEST_F(ReelTest, OneStepNeverMovesMoreThanMaxScroll) {
    stage(reel, {"A", "A", "A"});
    stage(reel, {"B", "B", "B"}, 40);
    reel->scrollToTop(0, false);
    const float before = reel->scrollY();
    reel->updata(10);
    EXPECT_FLOAT_EQ(before - reel->scrollY(), reel->maxScroll);
    EXPECT_FLOAT_EQ(reel->addSpeedf, 1);
    // Rows stay one row apart and the reel is filled from the top edge down.
    for (size_t i = 1; i < reel->activeRenderers.size(); ++i)
        EXPECT_FLOAT_EQ(reel->activeRenderers[i]->y() - reel->activeRenderers[i - 1]->y(), 120);
    EXPECT_LT(reel->activeRenderers.front()->y(), 0);
    EXPECT_GE(reel->activeRenderers.back()->y(), 240);
}

// Checks that the result does not depend on frame rate: steps from 1/60 s to 10 s must give the
// same stop record, the same bounce and the same final rows. Both stop indexes are run, because
// with 2 the reel stops one row earlier.
TEST_F(ReelTest, StopsAtTheTargetsBouncesAndSettlesOnThemForAnyStepSize) {
    for (int stopIndex : {1, 2})
        for (float dt : {1.0f / 60, 1.0f / 30, 0.05f, 0.1f, 0.12f, 1.0f / 7, 10.0f}) {
            SCOPED_TRACE(testing::Message() << "stopIndex " << stopIndex << ", dt " << dt);
            SlotBaseList* r = makeReel();
            r->stopIndex = stopIndex;
            stage(r, {"A", "A", "A"});
            events.clear();
            // A 10 s step asks for 116 extra records. With moves cut to 333 px, that run still
            // takes dozens of steps instead of ending in a few.
            auto targets = stage(r, {"W", "S", "B"}, 16 + static_cast<int>(dt * 10));
            r->scrollToTop(0, false);
            runToStop(r, dt);
            ASSERT_EQ(events, std::vector<std::string>{"stop"});
            // The stop cell is the first record with a strip index below stopIndex: the one above the
            // targets, or the first target.
            EXPECT_EQ(r->activeRenderers.front()->index, stopIndex - 1);
            EXPECT_EQ(r->startIndex, stopIndex - 1);
            SlotBaseListItem* first = cellOf(r, targets[0]);
            ASSERT_NE(first, nullptr);
            // The position in the stopping step, before the bounce. The 8 px dip is measured from
            // here, because a large step may carry the row past its resting place.
            const float entered = first->y();

            float lowest = entered;
            int lowestFrame = 0;
            int frames = 0;
            while (events.size() < 2 && frames < 120) {
                frame();
                ++frames;
                if (events.size() > 1) break;  // settled (and maybe snapped): the bounce is over
                if (SlotBaseListItem* c = cellOf(r, targets[0]); c && c->y() > lowest) {
                    lowest = c->y();
                    lowestFrame = frames;
                }
            }
            ASSERT_EQ(events, (std::vector<std::string>{"stop", "settled"}));
            // The bounce goes 8 px below the entry position. It is lowest after 0.15 s, about 9
            // frames, and over after 0.30 s, about 18. The tolerances allow for the frame in which
            // the tween starts and the one in which it reports its end.
            EXPECT_NEAR(lowest - entered, 8, 1e-3);
            EXPECT_NEAR(lowestFrame * kStep, 0.15, 1.5 * kStep);
            EXPECT_NEAR(frames * kStep, 0.30, 2.5 * kStep);
            // The bounce lands stopIndex - 1 rows short of the targets (machines slide the rest); letting
            // go of the clip then snaps the first target row to the top.
            auto landed = static_cast<ProbeReel*>(r)->landedY;
            ASSERT_TRUE(landed.has_value());
            // With stop index 1 the first target lands at 0; with 2 it lands at -120, one row
            // above its place.
            EXPECT_NEAR(*landed, -(stopIndex - 1) * kRowHeight, 1e-3);
            expectSettledOn(r, targets);
            EXPECT_FALSE(r->isOverHide);
            EXPECT_FALSE(tween::isTweening(r));
            r->dispose();
        }
}

// Mirrors a spin that starts on a looping strip and gets its real result later. Starting again on
// a moving reel must not pause it or repeat the ramp: the 0.5 s wait is dropped and the factor
// stays at 1. The raised speed goes back to the default and looping ends.
TEST_F(ReelTest, ANewStripOnAMovingReelKeepsItRunning) {
    stage(reel, {"A", "A", "A"});
    reel->setDataProvider(stripFor(symbolRecords({"B", "B", "B"}), 30));
    reel->scrollToTop(0, true);
    for (int i = 0; i < 30; ++i)
        reel->updata(kStep);
    reel->playAddspeed();
    EXPECT_EQ(reel->speed, 4000);

    auto targets = symbolRecords({"W", "W", "S"});
    reel->setShowdataProvider(targets);
    SlotBaseListItemVOList strip = stripFor(targets, 16);
    reel->setDataProvider(strip);
    reel->scrollToTop(0.5f, false);
    EXPECT_LE(reel->delay, 0);
    EXPECT_FLOAT_EQ(reel->addSpeedf, 1);
    EXPECT_EQ(reel->speed, reel->defaultSpeed);
    EXPECT_FALSE(reel->loop);

    SlotBaseListItem* top = reel->activeRenderers.front();
    // Runs until a new cell enters at the top. It must show the new strip's last record, which
    // proves that the old strip is no longer read.
    while (reel->activeRenderers.front() == top)
        reel->updata(kStep);
    EXPECT_EQ(reel->activeRenderers.front()->vo(), strip.back());
    runToStop(reel, kStep);
    settle();
    expectSettledOn(reel, targets);
}

// With notScrollTween there is no tween to wait for, so "settled" follows "stop" inside the same
// updata call and no engine frame is needed.
TEST_F(ReelTest, WithoutBounceBothCallbacksFireInTheStoppingStep) {
    reel->notScrollTween = true;
    stage(reel, {"A", "A", "A"});
    auto targets = stage(reel, {"S", "W", "A"});
    reel->scrollToTop(0, false);
    std::vector<std::string> before;
    while (reel->isMove) {
        // Copied before each step, so after the loop it holds the log as it was just before the
        // stopping step.
        before = events;
        reel->updata(kStep);
    }
    EXPECT_TRUE(before.empty());
    EXPECT_EQ(events, (std::vector<std::string>{"stop", "settled"}));
    EXPECT_FALSE(tween::isTweening(reel));
    // No bounce: the settle snaps the targets onto their rows unless they are within 5 px.
    auto cells = shownCells(reel);
    ASSERT_EQ(cells.size(), 3u);
    // A first row within 5 px is left where it stopped, so the offset is checked against that
    // limit and the rows below against the first one.
    EXPECT_LE(std::fabs(cells[0]->y()), 5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cells[i]->vo(), targets[i]);
        EXPECT_FLOAT_EQ(cells[i]->y() - cells[0]->y(), i * 120.0f);
    }
}

// stopScroll drops the remaining wait and moves startIndex down to just past the targets. With
// three targets that is 1 + 3 = 4, so 64 becomes 4 and the padding in between is skipped. On a
// reel at rest it changes nothing, not even the delay.
TEST_F(ReelTest, FastStopSkipsToTheTargetsAndOnlyWhileMoving) {
    stage(reel, {"A", "A", "A"});
    auto targets = stage(reel, {"W", "S", "B"}, 60);
    // At rest: nothing.
    reel->delay = 0.5f;
    reel->stopScroll();
    EXPECT_EQ(reel->startIndex, 64);
    EXPECT_FLOAT_EQ(reel->delay, 0.5f);

    reel->scrollToTop(0.5f, false);
    reel->stopScroll();
    EXPECT_EQ(reel->delay, 0);
    EXPECT_EQ(reel->startIndex, 4);
    // The next cells to enter are the targets (bottom first), then the stop cell.
    std::vector<int> entered;
    while (reel->isMove) {
        SlotBaseListItem* top = reel->activeRenderers.front();
        reel->updata(kStep);
        if (reel->activeRenderers.front() != top) entered.push_back(reel->activeRenderers.front()->index);
    }
    // Index 3 is the bottom target and enters first; index 0 is the stop cell that ends the run.
    // One entry is noted per step, which is enough because a step of 33 px cannot bring in two
    // rows.
    EXPECT_EQ(entered, (std::vector<int>{3, 2, 1, 0}));
    settle();
    expectSettledOn(reel, targets);

    // Few records left: only the wait changes.
    stage(reel, {"A", "W", "A"}, 30);
    reel->scrollToTop(0, false);
    // At 3 the reel is already past the skip point of 4. Setting startIndex back up would show a
    // target twice, so it must stay.
    while (reel->startIndex > 3)
        reel->updata(kStep);
    reel->delay = 0.2f;
    reel->stopScroll();
    EXPECT_EQ(reel->startIndex, 3);
    EXPECT_EQ(reel->delay, 0);
}

// With loop set, index 0 is not treated as the stop: after it comes the last index again. Adding 4
// modulo 5 is one step down with wrap, so 1 is followed by 0 and 0 by 4. In 300 steps the reel
// covers roughly 80 rows, many times round the strip.
TEST_F(ReelTest, LoopingReelWrapsAndNeverStops) {
    stage(reel, {"A", "A", "A"});
    reel->setDataProvider(symbolRecords({"A", "B", "W", "S", "B"}));
    reel->scrollToTop(0, true);
    std::vector<int> entered;
    for (int i = 0; i < 300; ++i) {
        SlotBaseListItem* top = reel->activeRenderers.front();
        reel->updata(kStep);
        if (reel->activeRenderers.front() != top) entered.push_back(reel->activeRenderers.front()->index);
    }
    EXPECT_TRUE(reel->isMove);
    EXPECT_TRUE(events.empty());
    ASSERT_GT(entered.size(), 10u);
    for (size_t i = 1; i < entered.size(); ++i)
        EXPECT_EQ(entered[i], (entered[i - 1] + 4) % 5) << i;
    EXPECT_NE(std::find(entered.begin(), entered.end(), 0), entered.end());
}

// overwidth widens the clip by that amount on both sides at all times: 138 + 2 * 10 = 158, from x
// = -10. overheight counts once the reel has settled: 360 + 2 * 20 = 400, from y = -20. During the
// spin the clip stays at row height, so cells entering or leaving do not show in the margin.
TEST_F(ReelTest, ClipWidensOnlyWithOverheightAndOnlyTargetsStayVisible) {
    struct Case {
        int overheight, overwidth;
        uikit::Rect spinning, settled;
    };
    for (const Case& c :
         {Case{0, 0, {0, 0, 138, 360}, {0, 0, 138, 360}}, Case{0, 10, {-10, 0, 158, 360}, {-10, 0, 158, 360}},
          Case{20, 10, {-10, 0, 158, 360}, {-10, -20, 158, 400}}}) {
        SCOPED_TRACE(c.overheight);
        SlotBaseList* r = makeReel(c.overheight, c.overwidth);
        ASSERT_TRUE(r->hasClipRect());
        stage(r, {"A", "A", "A"});
        events.clear();
        auto targets = stage(r, {"S", "B", "W"});
        r->scrollToTop(0, false);
        for (int i = 0; i < 20; ++i)
            r->updata(kStep);
        EXPECT_TRUE(r->isOverHide);
        EXPECT_EQ(r->clipRect(), c.spinning);
        for (SlotBaseListItem* cell : r->activeRenderers)
            EXPECT_TRUE(cell->visible());
        runToStop(r, kStep);
        settle();
        EXPECT_EQ(r->clipRect(), c.settled);
        expectSettledOn(r, targets);
        // Hiding matters here because the taller clip would otherwise show part of the stop cell
        // above the first row.
        EXPECT_GT(r->activeRenderers.size(), targets.size());  // the stop cell above is there, hidden
        r->dispose();
    }
}

// Letting go of the clip corrects the rows as a block: the second row must stay 120 px below the
// first whether or not a snap happens. Exactly 5 px, as in the -5 case, is still left alone, while
// 5.5 and -7 go to 0.
TEST_F(ReelTest, SettledFirstRowIsSnappedOnlyWhenMoreThanFivePixelsOff) {
    auto targets = stage(reel, {"A", "W", "S"});
    struct Case {
        float offset, after;
    };
    for (Case c : {Case{4, 4}, Case{-5, -5}, Case{5.5f, 0}, Case{-7, 0}}) {
        for (SlotBaseListItem* cell : reel->activeRenderers)
            cell->setY(cell->y() + c.offset);
        reel->setOverHidden(false);
        EXPECT_FLOAT_EQ(cellOf(reel, targets[0])->y(), c.after) << c.offset;
        EXPECT_FLOAT_EQ(cellOf(reel, targets[1])->y(), c.after + 120) << c.offset;
        // Takes away what is left of the offset, so the next case starts from exact rows.
        for (SlotBaseListItem* cell : reel->activeRenderers)
            cell->setY(cell->y() - c.after);
    }
}

// Rows count from 0 at the top. A call with an index outside the rows still clears the earlier
// highlight, which makes -1 usable as "switch off".
TEST_F(ReelTest, LinesHighlightTheTargetRowsAndNegativeRowsOnlyClear) {
    spin(reel, {"A", "W", "B"});
    auto blinking = [&] {
        std::vector<std::string> ids;
        // Reads the rows top first, so the expected lists below are in row order.
        for (SlotBaseListItem* c : shownCells(reel))
            if (c->e_alpha && c->e_alpha->playing()) ids.push_back(c->vo()->temp->SymbolsId);
        return ids;
    };
    const auto& t = reel->showdataProvider();
    reel->showLineByIndex(2, false);
    EXPECT_EQ(blinking(), std::vector<std::string>{"B"});
    reel->showLineByIndex(-1, true);
    EXPECT_TRUE(blinking().empty());
    reel->showLineByIndex(7, true);  // past the rows: clears only
    EXPECT_TRUE(blinking().empty());
    // A wild pays for any symbol; other cells are redrawn when asked.
    EXPECT_TRUE(reel->showLineBySymbols("B", true));
    EXPECT_EQ(blinking(), (std::vector<std::string>{"W", "B"}));
    // No S is on the reel, yet the call returns true, because the wild in row 1 counts as a match.
    EXPECT_TRUE(reel->showLineBySymbols("S", true));
    EXPECT_EQ(blinking(), std::vector<std::string>{"W"});
    EXPECT_TRUE(reel->voIsReward(t[1], "A"));
    // The same symbol in a new record is refused: a reward check depends on the record being one
    // of the reel's targets.
    EXPECT_FALSE(reel->voIsReward(symbolRecord("W"), "A"));  // not a target record
}

// The three rows are parts 0, 1 and 2 of one tall symbol that share a liantemp. Asking for row 0
// must light the cell of part 2 and leave the other two dark, so the row asked for and the cell
// that plays can differ.
TEST_F(ReelTest, TallSymbolLightsUpOnItsDrawnPart) {
    auto targets = symbolRecords({"T", "T", "T"});
    for (int i = 0; i < 3; ++i) {
        targets[i]->liantemp = symbols->getTempBySymbolsId("TT");
        targets[i]->lianindex = i;
    }
    reel->setShowdataProvider(targets);
    reel->setDataProvider(stripFor(targets, 4));
    EXPECT_TRUE(reel->showdataHasLian());
    reel->showLineByIndex(0, true);
    for (int i = 0; i < 3; ++i) {
        SlotBaseListItem* c = cellOf(reel, targets[i]);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->e_alpha->playing(), i == 2) << i;
    }
}

// The counts and lists look at the target records, while the animation calls act on the cells that
// show them. A type or id with no match gives 0, an empty list or false. showSpMovie plays on the
// U cell and leaves the S cell in row 0 still.
TEST_F(ReelTest, TargetQueriesAndFeatureAnimations) {
    spin(reel, {"S", "U", "S"});
    EXPECT_EQ(reel->getSymbolsTypeNum(3), 2);
    EXPECT_EQ(reel->getSymbolsTypeNum(4), 0);
    EXPECT_EQ(reel->getSymbolsIdNum("U"), 1);
    EXPECT_EQ(reel->GetElementType(3).size(), 2u);
    EXPECT_TRUE(reel->GetElementType(6).empty());
    EXPECT_TRUE(reel->showSpecElement(3));
    EXPECT_FALSE(reel->showSpecElement(6));
    EXPECT_TRUE(reel->showSpecElementId("U"));
    EXPECT_FALSE(reel->showdataHasLian());
    reel->showSpMovie();
    SlotBaseListItem* u = cellOf(reel, reel->showdataProvider()[1]);
    ASSERT_NE(u, nullptr);
    EXPECT_TRUE(u->e_sp->playing());
    EXPECT_FALSE(cellOf(reel, reel->showdataProvider()[0])->e_sp->playing());
    // A new record with a symbol that is on the reel has no cell, since the lookup goes by record.
    EXPECT_EQ(reel->getRendererByVO(symbolRecord("S")), nullptr);
}

// The map carries the sightings from one reel to the next, so reels must be asked in order with
// the same map. U twice on reel 1 fires there; one U on each reel fires on reel 2; a single U in
// total does not fire.
TEST_F(ReelTest, SpeedUpFiresOnTheSecondSighting) {
    struct Case {
        std::vector<std::string> reel1, reel2;
        std::optional<std::string> first, second;
    };
    for (const Case& c : {Case{{"U", "A", "U"}, {"A", "A", "A"}, "U", std::nullopt},
                          Case{{"U", "A", "B"}, {"A", "U", "A"}, std::nullopt, "U"},
                          Case{{"A", "A", "B"}, {"A", "U", "A"}, std::nullopt, std::nullopt}}) {
        std::map<std::string, int> seen;
        reel->setShowdataProvider(symbolRecords(c.reel1));
        EXPECT_EQ(reel->hasAddSpeed(&seen), c.first);
        reel->setShowdataProvider(symbolRecords(c.reel2));
        EXPECT_EQ(reel->hasAddSpeed(&seen), c.second);
    }
    // No map: the first speed-up symbol fires.
    reel->setShowdataProvider(symbolRecords({"A", "U", "A"}));
    EXPECT_EQ(reel->hasAddSpeed(nullptr), "U");
}

// The first round uses each step size, so the count is taken after the reel has coped with its
// longest moves. From then on the number of cells made must not change: each one is either active
// or in the pool. A cell that was dropped or built again would break one of the two sums.
TEST_F(ReelTest, CellsArePooledAndReused) {
    const std::vector<float> steps{kStep, 0.1f, 10.0f};
    for (float dt : steps)
        spin(reel, {"A", "B", "W"}, dt);
    const int warm = cellsMade;
    const size_t total = reel->activeRenderers.size() + reel->inactiveRenderers.size();
    EXPECT_EQ(static_cast<size_t>(warm), total);
    for (int round = 0; round < 3; ++round)
        for (float dt : steps)
            spin(reel, {"S", "B", "A"}, dt);
    EXPECT_EQ(cellsMade, warm);
    EXPECT_EQ(reel->activeRenderers.size() + reel->inactiveRenderers.size(), total);
    for (SlotBaseListItem* c : reel->inactiveRenderers) {
        // A pooled cell is off the stage and holds no record, so a search by record cannot find it
        // and the pool keeps no old records alive.
        EXPECT_EQ(c->parent(), nullptr);
        EXPECT_EQ(c->vo(), nullptr);
    }
}

// A target marked notMove gets a separate cell that shows the same record and stays at its row
// while the ordinary cells roll. The copy outlives the stop and goes back to the pool at the
// settle, when the new targets are in place.
TEST_F(ReelTest, HeldCopiesStayPutWhileTheReelSpins) {
    auto held = stage(reel, {"H", "A", "B"});
    held[0]->notMove = true;
    reel->showAllNotMove();
    ASSERT_EQ(reel->notMoveRenderers.size(), 1u);
    SlotBaseListItem* copy = reel->notMoveRenderers[0];
    EXPECT_EQ(copy->vo(), held[0]);
    EXPECT_EQ(reel->getChildIndex(copy), reel->numChildren() - 2);  // on top, below the last child
    // Again: the old copy goes back first.
    reel->showAllNotMove();
    // One copy, not two: calling again replaces the held cells and does not add to them.
    ASSERT_EQ(reel->notMoveRenderers.size(), 1u);

    // Read again, because the second call may have used another cell from the pool.
    copy = reel->notMoveRenderers[0];
    events.clear();
    auto targets = stage(reel, {"A", "B", "A"});
    reel->scrollToTop(0, false);
    for (int i = 0; i < 20; ++i) {
        reel->updata(kStep);
        EXPECT_FLOAT_EQ(copy->y(), 0);
    }
    runToStop(reel, kStep);
    EXPECT_EQ(reel->notMoveRenderers.size(), 1u);
    settle();
    EXPECT_TRUE(reel->notMoveRenderers.empty());
    EXPECT_NE(std::find(reel->inactiveRenderers.begin(), reel->inactiveRenderers.end(), copy),
              reel->inactiveRenderers.end());
    expectSettledOn(reel, targets);
}

// Covers two failures. Without the cell extension the item is created but is of the wrong type;
// with an unknown package no item is found. Both are logged and leave the reel without cells, and
// the run then ends in its first step instead of rolling on.
TEST_F(ReelTest, WithoutACellItemTheReelLogsAndStaysEmpty) {
    uikit::ObjectFactory::removePackageItemExtension(kCellUrl);
    SlotBaseList* r = makeReel();
    stage(r, {"A", "A", "A"});
    EXPECT_TRUE(r->activeRenderers.empty());
    EXPECT_TRUE(logged(errors, "is not a cell"));
    // With no cell to move the run cannot stop on its targets: it ends in its first step.
    r->scrollToTop(0, false);
    r->updata(kStep);
    EXPECT_FALSE(r->isMove);
    EXPECT_EQ(events, std::vector<std::string>{"stop"});
    EXPECT_TRUE(logged(errors, "cannot reach its stop (no cells)"));
    slot->packageName = "Nowhere";
    errors.clear();
    r->creatRenderers();
    EXPECT_TRUE(logged(errors, "no item 'Item_slot'"));
    EXPECT_EQ(r->getStopDatamY(), 0);
}

// Setting startback turns on a short upward pull before the roll. While that tween runs the delay
// is held at 1, so updata does not move the reel at the same time, and the 0.5 s passed in is not
// used. When the pull ends the delay becomes 0.1.
TEST_F(ReelTest, StartbackWindsUpByTheBounceDistanceThenWaitsATenth) {
    stage(reel, {"A", "A", "A"});
    stage(reel, {"B", "B", "B"}, 40);
    reel->startback = 30;
    const float scrollY = reel->scrollY();
    SlotBaseListItem* cell = reel->activeRenderers[1];
    const float y = cell->y();
    reel->scrollToTop(0.5f, false);
    EXPECT_FLOAT_EQ(reel->delay, 1);
    EXPECT_FLOAT_EQ(reel->addSpeedf, 0.5f);
    EXPECT_TRUE(tween::isTweening(reel));
    advance(0.2);
    // The pull is stopback (not startback) pixels up, and the cells follow it.
    EXPECT_FALSE(tween::isTweening(reel));
    EXPECT_FLOAT_EQ(reel->scrollY(), scrollY + 8);
    EXPECT_FLOAT_EQ(cell->y(), y - 8);
    EXPECT_FLOAT_EQ(reel->delay, 0.1f);
    // The two steps use 0.12 s, more than the 0.1 s wait, and the reel still stands. The step that
    // uses up the wait does not move it, and the time left over is not carried on; the next step
    // is the first to move.
    reel->updata(0.06f);
    reel->updata(0.06f);
    EXPECT_FLOAT_EQ(reel->scrollY(), scrollY + 8);
    reel->updata(kStep);
    EXPECT_LT(reel->scrollY(), scrollY + 8);
}

// A cell goes on top when its record's row has SymbolsTop set or when the caller asks for it. With
// a top layer it becomes a child of that layer; without one it stays on the reel, just below the
// last child, so that child keeps covering it.
TEST_F(ReelTest, TopSymbolsGoOnTheTopLayerOrLastOnTheReel) {
    auto onTop = [&](const std::string& id) {
        // The table's row is copied before SymbolsTop is changed. Setting it on the shared row
        // would turn other cells with this symbol into top symbols too.
        auto row = std::make_shared<LocalDB::SymbolsConfigTempData>(*symbols->getTempBySymbolsId(id));
        row->SymbolsTop = 1;
        auto v = std::make_shared<SlotBaseListItemVO>();
        v->temp = row;
        return v;
    };
    for (bool withLayer : {false, true}) {
        SCOPED_TRACE(withLayer);
        SlotBaseList* r = makeReel();
        auto* top = uikit::create<uikit::Component>();
        uikit::Root::inst()->addChild(top);
        for (int i = 0; i < 2; ++i)
            top->addChild(uikit::create<uikit::Component>());
        r->fristChildIndex = 1;
        r->init(3, kRowHeight, 0, withLayer ? top : nullptr);
        stage(r, {"A", "B", "A"});
        ASSERT_EQ(r->numChildren(), 3);

        // Taking a cell: a top symbol, a top request, an ordinary symbol.
        SlotBaseListItem* first = r->getRenderer(onTop("W"), 7, 0, false);
        SlotBaseListItem* later = r->getRenderer(onTop("S"), 8, 5, false);
        SlotBaseListItem* asked = r->getRenderer(symbolRecord("B"), 9, 0, true);
        if (withLayer) {
            EXPECT_EQ(first->parent(), top);
            EXPECT_EQ(later->parent(), top);
            EXPECT_EQ(asked->parent(), top);
            // Early rows at fristChildIndex, later ones appended.
            EXPECT_EQ(top->getChildIndex(asked), 1);
            EXPECT_EQ(top->getChildIndex(first), 2);
            EXPECT_EQ(top->getChildIndex(later), top->numChildren() - 1);
        } else {
            // Below the reel's last child, each time.
            EXPECT_EQ(first->parent(), r);
            EXPECT_EQ(r->getChildIndex(first), 2);
            EXPECT_EQ(r->getChildIndex(later), 3);
            EXPECT_EQ(r->getChildIndex(asked), 4);
        }
        SlotBaseListItem* plain = r->getRenderer(symbolRecord("B"), 10, 0, false);
        EXPECT_EQ(plain->parent(), r);
        EXPECT_EQ(r->getChildIndex(plain), 1);  // childIndex + fristChildIndex

        // The layer check follows the record the cell shows now.
        first->setVo(symbolRecord("A"));
        r->checkTop(first);
        EXPECT_EQ(first->parent(), r);
        EXPECT_EQ(r->getChildIndex(first), withLayer ? r->numChildren() - 1 : 1);
        plain->setVo(onTop("A"));
        r->checkTop(plain);
        if (withLayer) {
            EXPECT_EQ(plain->parent(), top);
            EXPECT_EQ(top->getChildIndex(plain), 0);
        } else {
            EXPECT_EQ(r->getChildIndex(plain), r->numChildren() - 1);
        }
        r->dispose();
        top->dispose();
    }
}

// The reel keeps plain pointers to its cells, and cells on the top layer belong to a parent it
// does not control. When that parent or another owner disposes a cell, the reel must drop it from
// its lists before the toolkit frees it, or the next step would use freed memory.
TEST_F(ReelTest, CellsDisposedFromOutsideLeaveTheReel) {
    auto* top = uikit::create<uikit::Component>();
    uikit::Root::inst()->addChild(top);
    reel->overheight = 20;  // the clip reaches the top layer at every start and stop
    reel->init(3, kRowHeight, 0, top);
    auto targets = symbolRecords({"A", "W", "B"});
    auto row = std::make_shared<LocalDB::SymbolsConfigTempData>(*targets[1]->temp);
    row->SymbolsTop = 1;
    targets[1]->temp = row;
    reel->setShowdataProvider(targets);
    reel->setDataProvider(stripFor(targets, 8));
    ASSERT_EQ(top->numChildren(), 1);
    SlotBaseListItem* onTop = reel->getRendererByVO(targets[1]);
    ASSERT_EQ(onTop->parent(), top);
    // A pooled cell disposed by someone else, too.
    reel->removeRendererAt(2, reel->activeRenderers);
    ASSERT_EQ(reel->inactiveRenderers.size(), 1u);
    SlotBaseListItem* pooled = reel->inactiveRenderers[0];

    top->dispose();
    pooled->dispose();
    frame();  // the toolkit frees them now
    auto holds = [&](SlotBaseListItem* c) {
        for (auto* list : {&reel->activeRenderers, &reel->inactiveRenderers, &reel->notMoveRenderers})
            if (std::find(list->begin(), list->end(), c) != list->end()) return true;
        return false;
    };
    EXPECT_FALSE(holds(onTop));
    EXPECT_FALSE(holds(pooled));
    EXPECT_EQ(reel->activeRenderers.size(), 1u);

    // The next spin runs without them; its top symbol stays on the reel.
    events.clear();
    auto next = symbolRecords({"B", "W", "A"});
    next[1]->temp = row;
    reel->setShowdataProvider(next);
    reel->setDataProvider(stripFor(next, 12));
    reel->scrollToTop(0, false);
    runToStop(reel, kStep);
    settle();
    EXPECT_EQ(events, (std::vector<std::string>{"stop", "settled"}));
    expectSettledOn(reel, next);
    // The reel notices that its layer is gone, logs it and sets topComp to null. From then on a
    // top symbol is placed as on a reel without a layer.
    EXPECT_EQ(reel->getRendererByVO(next[1])->parent(), reel);
    EXPECT_EQ(reel->topComp, nullptr);
    EXPECT_TRUE(logged(errors, "top layer of reel 0 is gone"));
}

// The stop callback swaps a 34-record strip for one of 2 records in the middle of a step. Rows
// filled after the callback must be checked against the new length, or an index from the old strip
// would read past the end of the new list.
TEST_F(ReelTest, StripInstalledByTheStopCallbackIsReadAtItsOwnLength) {
    stage(reel, {"A", "A", "A"});
    SlotBaseListItemVOList targets = stage(reel, {"B", "W", "S"}, 30);
    const SlotBaseListItemVOList strip = reel->dataProvider();
    const SlotBaseListItemVOList next = symbolRecords({"A", "B"});
    reel->scrollCompleteFun = [&](SlotBaseList* r) {
        events.push_back("stop");
        r->setDataProvider(next);
    };
    reel->scrollToTop(0, false);
    // At startIndex 1 the next record to enter is index 0, the one that stops the reel.
    while (reel->startIndex > 1)
        reel->updata(kStep);
    // The step that stops the reel (one row) has to fill its bottom rows too.
    for (int i = 0; i < 2; ++i)
        reel->removeRendererAt(static_cast<int>(reel->activeRenderers.size()) - 1, reel->activeRenderers);
    // 120 / 2000 = 0.06 s, exactly one row at full speed, so this single step brings in the stop
    // cell.
    reel->updata(static_cast<float>(kRowHeight) / reel->defaultSpeed);
    ASSERT_EQ(events, std::vector<std::string>{"stop"});
    for (SlotBaseListItem* c : reel->activeRenderers) {
        // Either strip is accepted, since cells from before the swap keep their old records. A
        // record found in neither would come from a read outside both lists.
        const bool known = std::find(strip.begin(), strip.end(), c->vo()) != strip.end() ||
                           std::find(next.begin(), next.end(), c->vo()) != next.end();
        EXPECT_TRUE(known) << c->index;
    }
}

// A null entry is replaced by a record without a symbol, in the target list and in the strip. The
// rows below therefore keep their places, and code that reads the records needs to check temp but
// not the record itself. The log counts entries from 1.
TEST_F(ReelTest, NoneEntriesBecomeEmptyRecords) {
    reel->setShowdataProvider({symbolRecord("A"), nullptr, symbolRecord("S")});
    EXPECT_TRUE(logged(errors, "entry 2 of the target list is none"));
    const auto& targets = reel->showdataProvider();
    ASSERT_NE(targets[1], nullptr);
    EXPECT_EQ(targets[1]->temp, nullptr);
    EXPECT_EQ(targets[1]->inShowDataIndex, 2);
    // Takes the repaired targets from the reel, not the list passed in, so that the strip holds
    // the replacement record and its cell can be found.
    SlotBaseListItemVOList strip{symbolRecord("B"), targets[0], targets[1], targets[2], nullptr};
    reel->setDataProvider(strip);
    EXPECT_TRUE(logged(errors, "entry 5 of the strip is none"));
    ASSERT_NE(reel->dataProvider()[4], nullptr);
    EXPECT_EQ(reel->getSymbolsTypeNum(3), 1);
    EXPECT_EQ(reel->hasAddSpeed(nullptr), std::nullopt);
    reel->showLineByIndex(1, true);
    EXPECT_FALSE(reel->getRendererByVO(targets[1])->isShow);
}

// Disposes the reel while a tween still runs and while cells sit in three places: in use, in the
// pool and held on the top layer. The pooled and held ones are not children of the reel, so
// disposing its children would miss them; the reel has to go through its own lists.
TEST_F(ReelTest, DisposingMidBounceDisposesEveryCellAndEndsTheBounce) {
    auto* top = uikit::create<uikit::Component>();
    uikit::Root::inst()->addChild(top);
    reel->init(3, kRowHeight, 0, top);
    auto held = stage(reel, {"H", "A", "B"});
    held[0]->notMove = true;
    reel->showAllNotMove();
    ASSERT_EQ(top->numChildren(), 1);  // the held copy lives on the top layer
    // Weak pointers to each cell's token show whether a cell is still alive without touching the
    // cell itself.
    std::vector<std::weak_ptr<const void>> cells;
    auto keep = [&](const std::vector<SlotBaseListItem*>& list) {
        for (SlotBaseListItem* c : list)
            cells.push_back(c->aliveToken());
    };
    stage(reel, {"A", "B", "A"});
    reel->scrollToTop(0, false);
    runToStop(reel, kStep);
    frame();
    ASSERT_TRUE(tween::isTweening(reel));
    // Puts one cell in the pool by hand, so that the check on pooled cells has something to look
    // at.
    reel->removeRendererAt(static_cast<int>(reel->activeRenderers.size()) - 1, reel->activeRenderers);
    keep(reel->activeRenderers);
    keep(reel->inactiveRenderers);
    keep(reel->notMoveRenderers);
    ASSERT_FALSE(reel->inactiveRenderers.empty());

    reel->dispose();
    EXPECT_FALSE(tween::isTweening(reel));
    EXPECT_TRUE(reel->activeRenderers.empty());
    EXPECT_TRUE(reel->inactiveRenderers.empty());
    EXPECT_TRUE(reel->notMoveRenderers.empty());
    for (auto& c : cells)
        EXPECT_TRUE(c.expired());
    EXPECT_EQ(top->numChildren(), 0);
    // Longer than the whole 0.30 s bounce. "settled" must not arrive, since the tween was ended
    // with the reel and its callback would run on a disposed object.
    advance(0.5);
    EXPECT_EQ(events, std::vector<std::string>{"stop"});
}

}  // namespace
