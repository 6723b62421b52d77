/*
 * Checks number counts shown in text fields and labels, started through EffectUtil and TweenUtils.
 * Each test starts a count, moves the fixture's clock by hand and then reads the text and how
 * often the completion ran. A check placed directly after a start, with no seconds() or step()
 * between, therefore sees what the call did on the spot. The last test covers the global count,
 * whose cache and running state are static and shared between calls.
 */
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "EffectsFixture.h"
#include "ui/EffectUtil.h"
#include "ui/TweenUtils.h"
#include "uikit/Label.h"
#include "uikit/TextField.h"

namespace {

using CountUpTest = EffectsTest;

// The field gets no parent, so the counts have to work on text that is not on the root.
uikit::TextField* text(const std::string& shown = "") {
    auto* t = uikit::create<uikit::TextField>();
    t->setText(shown);
    return t;
}

TEST_F(CountUpTest, CountsEndOnTheirExactValueAndTextAtTheirDuration) {
    struct Case {
        int64_t from, to;
        std::string end;
    };
    // The cases go up, down, across zero and to the int64_t limit. 9007199254740993 is 2^53 + 1,
    // which a double rounds to ...992, so a last text taken from a double could miss the exact
    // digits.
    const std::vector<Case> cases = {
        {0, 1234567, "1,234,567"},
        {100, 0, "0"},
        {-5, 1000, "1,000"},
        {0, std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
        {9007199254740993, 9007199254740999, "9,007,199,254,740,999"},  // beyond a double's integers
    };
    for (const Case& c : cases) {
        // "start" differs from every end text, so the check at half time can tell an untouched
        // field from a written one.
        uikit::TextField* t = text("start");
        int done = 0;
        double at = now();
        EffectUtil::JumpNumber(c.from, c.to, t, 1.5f, [&] {
            ++done;
            EXPECT_EQ(t->text(), c.end);  // written before the completion runs
            // The completion runs on a frame, so it may come up to one frame of 1/60 s late; 1e-9
            // absorbs rounding.
            EXPECT_NEAR(now() - at, 1.5, 1.0 / 60 + 1e-9);
        });
        seconds(0.75);
        EXPECT_EQ(done, 0) << c.end;
        EXPECT_NE(t->text(), "start");
        // 0.75 + 0.76 = 1.51 s, just past the duration of 1.5 s.
        seconds(0.76);
        EXPECT_EQ(done, 1) << c.end;
        EXPECT_EQ(t->text(), c.end);
    }
}

TEST_F(CountUpTest, StepsShowGroupedNumbersOnTheWay) {
    uikit::TextField* t = text();
    std::vector<std::string> seen;
    EffectUtil::JumpNumber(0, 5000000, t, 1, nullptr);
    // At 60 steps a second, 70 steps last about 1.17 s, enough to take in the whole count of 1 s
    // and its final text.
    for (int i = 0; i < 70; ++i) {
        engine::Engine::step();
        seen.push_back(t->text());
    }
    EXPECT_EQ(seen.back(), "5,000,000");
    // One below the start value, so a first frame that still shows 0 passes.
    int64_t last = -1;
    for (const std::string& s : seen) {
        int64_t v = EffectUtil::shownNumber(s);
        EXPECT_GE(v, last) << s;  // out-quad never goes back
        last = v;
        if (v >= 1000) {
            EXPECT_NE(s.find(','), std::string::npos) << s;
        }
    }
}

TEST_F(CountUpTest, EqualEndsCompleteAtOnceAndLeaveTheText) {
    uikit::TextField* t = text("keep");
    int done = 0;
    EffectUtil::JumpNumber(5, 5, t, 1, [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t->text(), "keep");
    // False means that no count is registered for the field: equal ends complete inside the call
    // and leave nothing to clear.
    EXPECT_FALSE(EffectUtil::clearJumpNumber(t));
}

TEST_F(CountUpTest, ANewCountOnTheSameTextFinishesTheRunningOneFirst) {
    uikit::TextField* t = text();
    std::vector<std::string> order;
    // The entry holds the text as the completion sees it, so one string checks both the order of
    // the calls and that the end was written first.
    EffectUtil::JumpNumber(0, 1000, t, 2, [&] { order.push_back("first " + t->text()); });
    seconds(1);
    EffectUtil::JumpNumber(50, 60, t, 1, [&] { order.push_back("second " + t->text()); });
    // The clock has not moved since the second start, so the first completion must have run inside
    // that call, one second ahead of its time.
    EXPECT_EQ(order, (std::vector<std::string>{"first 1,000"}));
    engine::Engine::step();
    EXPECT_LE(EffectUtil::shownNumber(t->text()), 60);  // the second count from its own start
    EXPECT_GE(EffectUtil::shownNumber(t->text()), 50);
    seconds(1.1);
    EXPECT_EQ(order, (std::vector<std::string>{"first 1,000", "second 60"}));
}

TEST_F(CountUpTest, ClearingACountWritesItsEndAndRunsItsCompletion) {
    uikit::TextField* t = text();
    int done = 0;
    EffectUtil::JumpNumber(0, 777, t, 5, [&] { ++done; });
    seconds(1);
    EXPECT_TRUE(EffectUtil::clearJumpNumber(t));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t->text(), "777");
    EXPECT_FALSE(EffectUtil::clearJumpNumber(t));
    // Runs past the original end at 5 s, to show that a cleared count does not complete a second
    // time.
    seconds(5);
    EXPECT_EQ(done, 1);
}

TEST_F(CountUpTest, CountsFromWhatTheTextShows) {
    struct Case {
        std::string shown;
        int64_t add;
        std::string end;
    };
    // An empty field counts from 0. In the last case 9,223,372,036,854,775,800 + 100 does not fit
    // in int64_t, so the end stops at the limit, ...807.
    for (const Case& c : std::vector<Case>{{"1,234,567", 33, "1,234,600"},
                                           {"", 250, "250"},
                                           {"12abc", 5, "5"},  // unreadable: from 0
                                           {"9,223,372,036,854,775,800", 100, "9,223,372,036,854,775,807"}}) {
        uikit::TextField* t = text(c.shown);
        EffectUtil::JumpAddNumber(c.add, t, 0.5f);
        seconds(0.52);
        EXPECT_EQ(t->text(), c.end) << c.shown;
    }
    uikit::TextField* t = text("1,234,567");
    EffectUtil::JumpToNumber(1234500, t, 0.5f);
    // After one step the value must lie between the shown number and the lower target, which
    // proves a count down from the text and not one up from 0.
    engine::Engine::step();
    EXPECT_GE(EffectUtil::shownNumber(t->text()), 1234500);
    EXPECT_LE(EffectUtil::shownNumber(t->text()), 1234567);
    seconds(0.5);
    EXPECT_EQ(t->text(), "1,234,500");
}

TEST_F(CountUpTest, LabelsShowTheCountInTheirTitle) {
    auto* label = uikit::create<uikit::Label>();
    bool done = false;
    EffectUtil::JumpNumber(10, 20000, label, 0.3f, [&] { done = true; });
    seconds(0.32);
    EXPECT_TRUE(done);
    EXPECT_EQ(label->title(), "20,000");
}

TEST_F(CountUpTest, ADisposedOrMissingTextStillEndsTheCount) {
    uikit::TextField* t = text();
    int done = 0;
    EffectUtil::JumpNumber(0, 100, t, 1, [&] { ++done; });
    seconds(0.5);
    // The count keeps its own time when its field is gone: 0.5 + 0.52 s passes the end at 1 s and
    // the completion still runs.
    t->dispose();
    seconds(0.52);
    EXPECT_EQ(done, 1);
    // The cast gives the null a text field type, so the call resolves as for a real field. With
    // nothing to show, it completes at once despite the duration of 1 s.
    EffectUtil::JumpNumber(0, 100, static_cast<uikit::TextField*>(nullptr), 1, [&] { ++done; });
    EXPECT_EQ(done, 2);
}

TEST_F(CountUpTest, TheGlobalCountContinuesFromItsCacheAndIgnoresCallsWhileRunning) {
    uikit::TextField* t = text();
    TweenUtils::tfTo(t, 5000, 1, 1000);
    seconds(0.5);
    int64_t midway = TweenUtils::tfTo_CurCache;
    EXPECT_GT(midway, 1000);
    TweenUtils::tfTo(t, 9, 1, 7);  // ignored, the cache included
    // Had the ignored call touched the cache, this would read its start value, 7.
    EXPECT_EQ(TweenUtils::tfTo_CurCache, midway);
    seconds(0.52);
    EXPECT_EQ(t->text(), "5,000");
    EXPECT_FALSE(TweenUtils::tweenMgr);

    TweenUtils::tfTo(t, 0, 0.5f);  // from the cache (5000) down to 0: an empty text
    seconds(0.52);
    EXPECT_EQ(t->text(), "");
    EXPECT_EQ(TweenUtils::tfTo_CurCache, 0);

    TweenUtils::tfTo(t, 100, 1);
    tween::killAll();  // a killed count does not block the next one
    // The killed count left its manager behind without finishing. A call taken as "still running"
    // would be ignored and the text would not reach 42.
    TweenUtils::tfTo(t, 42, 0.2f, 40);
    seconds(0.22);
    EXPECT_EQ(t->text(), "42");
}

}  // namespace
