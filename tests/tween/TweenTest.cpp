#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/GameObject.h"
#include "tween/Shortcuts.h"

using tween::Ease;
using tween::LoopType;

TEST_F(TweenTest, DelayHoldsTheTweenAndTheStartIsReadWhenItEnds) {
    float v = 0;
    bool done = false;
    auto t = tween::to(&v, 10.0f, 1.0f).setEase(Ease::Linear).setDelay(0.5f).onComplete([&] { done = true; });
    step(0.25f);
    EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(t.isActive());
    EXPECT_TRUE(tween::isTweening(&v));
    v = 4;       // changed during the delay: the tween starts from here
    step(0.5f);  // 0.25 s past the delay
    EXPECT_FLOAT_EQ(v, 4 + 6 * 0.25f);
    step(0.5f);
    EXPECT_FALSE(done);
    step(0.25f);
    EXPECT_EQ(v, 10.0f);
    EXPECT_TRUE(done);
    EXPECT_TRUE(t.isComplete());
    EXPECT_FALSE(t.isActive());
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    struct Case {
        int loops;
        LoopType type;
        float at;  // seconds since start, 1 s loops from 0 to 10, linear
        float value;
        bool active;
    };
    const Case cases[] = {
        {3, LoopType::Restart, 1.25f, 2.5f, true},  // second loop from the start again
        {3, LoopType::Restart, 3.0f, 10.0f, false},
        {2, LoopType::Yoyo, 1.25f, 7.5f, true},  // on the way back
        {2, LoopType::Yoyo, 2.0f, 0.0f, false},  // an even count ends where it began
        {3, LoopType::Yoyo, 3.0f, 10.0f, false},
        {tween::kInfiniteLoops, LoopType::Yoyo, 101.25f, 7.5f, true},
        {tween::kInfiniteLoops, LoopType::Restart, 100.75f, 7.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("loops " + std::to_string(c.loops) + " at " + std::to_string(c.at));
        engine::Engine::reset();
        float v = 0;
        int steps = 0, completes = 0;
        auto t = tween::to(&v, 10.0f, 1.0f).setEase(Ease::Linear).setLoops(c.loops, c.type);
        t.onUpdate([&] { ++steps; }).onComplete([&] { ++completes; });
        for (float left = c.at; left > 0; left -= 0.25f)
            step(0.25f);
        EXPECT_FLOAT_EQ(v, c.value);
        EXPECT_EQ(t.isActive(), c.active);
        EXPECT_EQ(completes, c.active ? 0 : 1);
        EXPECT_EQ(steps, static_cast<int>(c.at / 0.25f + 0.5f));
    }
}

TEST_F(TweenTest, CountUpOf64BitValuesIsExactAndEndsOnTheFinalValue) {
    // Beyond 2^53 a double cannot hold every step; the count must still be exact.
    const int64_t from = 9'000'000'000'000'000'001;
    std::vector<int64_t> seen;
    int completes = 0;
    auto t = tween::fromTo<int64_t>(from, from + 10, 1.0f, [&](int64_t v) { seen.push_back(v); })
                 .setEase(Ease::Linear)
                 .onComplete([&] { ++completes; });
    step(0.5f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.back(), from + 5);
    step(0.5f);
    EXPECT_EQ(seen.back(), from + 10);
    EXPECT_EQ(completes, 1);

    // The whole range, in 60 fps frames with the default ease (0.89 s as the coin
    // bars): rising, and exactly at the end on the last frame, written once per frame.
    seen.clear();
    const int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
    tween::fromTo<int64_t>(lo, hi, 0.89f, [&](int64_t v) { seen.push_back(v); });
    engine::Engine::advance(1.0);
    ASSERT_GE(seen.size(), 53u);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]);
    EXPECT_EQ(seen.back(), hi);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), hi), 1);

    // A count-up that overshoots (out-back) stays inside the 64-bit range.
    int64_t top = 0;
    tween::fromTo<int64_t>(0, hi, 1.0f, [&](int64_t v) { top = std::max(top, v); }).setEase(Ease::OutBack);
    engine::Engine::advance(1.0);
    EXPECT_EQ(top, hi);
    EXPECT_EQ(t.isComplete(), true);
}

TEST_F(TweenTest, DelayedCallsOnScaledAndUnscaledTime) {
    std::vector<std::string> calls;
    tween::delayedCall(
        1.0f, [&] { calls.push_back("scaled"); }, false);
    tween::delayedCall(1.0f, [&] { calls.push_back("unscaled"); });  // the default ignores the scale
    float scaledValue = 0, unscaledValue = 0;
    tween::to(&scaledValue, 1.0f, 1.0f).setEase(Ease::Linear);
    tween::to(&unscaledValue, 1.0f, 1.0f).setEase(Ease::Linear).setIgnoreTimeScale();

    engine::Time::setTimeScale(0.5f);
    engine::Engine::advance(1.0);
    EXPECT_EQ(calls, std::vector<std::string>{"unscaled"});
    EXPECT_NEAR(scaledValue, 0.5f, 1e-4);
    EXPECT_EQ(unscaledValue, 1.0f);
    engine::Engine::advance(1.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"unscaled", "scaled"}));

    // Paused game time: only the unscaled timer runs, here a repeating one.
    calls.clear();
    engine::Time::setTimeScale(0);
    int ticks = 0;
    auto repeat = tween::delayedCall(1.0f, [&] { ++ticks; }).setLoops(tween::kInfiniteLoops);
    tween::delayedCall(
        0.5f, [&] { calls.push_back("frozen"); }, false);
    engine::Engine::advance(3.5);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(calls.empty());
    repeat.kill();
    engine::Engine::advance(2.0);
    EXPECT_EQ(ticks, 3);
}

TEST_F(TweenTest, KillStopsWhereItIsAndCompleteWritesTheEndOnce) {
    float a = 0, b = 0, c = 5, d = 0;
    int aDone = 0, bDone = 0, bUpdates = 0, cDone = 0, calls = 0;
    auto ta = tween::to(&a, 10.0f, 1.0f).setEase(Ease::Linear).onComplete([&] { ++aDone; });
    auto tb = tween::to(&b, 10.0f, 1.0f).onUpdate([&] { ++bUpdates; }).onComplete([&] { ++bDone; });
    // Completed while still in its delay: the start is read, the end written.
    auto tc = tween::to(&c, 1.0f, 1.0f).setDelay(5).onComplete([&] { ++cDone; });
    // An endless tween completes as a forward loop ends; a delayed call runs its call.
    auto td = tween::to(&d, 3.0f, 1.0f).setLoops(tween::kInfiniteLoops, LoopType::Yoyo);
    auto call = tween::delayedCall(9.0f, [&] { ++calls; });
    step(0.5f);

    ta.kill();
    tb.complete();
    tc.kill(true);
    td.complete();
    call.complete();
    EXPECT_FLOAT_EQ(a, 5.0f);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(b, 10.0f);
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(bUpdates, 2);  // the frame's step and the final write
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(cDone, 1);
    EXPECT_EQ(d, 3.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ta.isComplete());
    EXPECT_TRUE(tb.isComplete());

    tb.complete();  // ended tweens ignore further kills and settings
    tb.setDelay(1).onComplete([&] { ++bDone; });
    step(1.0f);
    EXPECT_EQ(bDone, 1);
    EXPECT_FLOAT_EQ(a, 5.0f);
    EXPECT_EQ(tween::activeCount(), 0);
}

TEST_F(TweenTest, KillAndCompleteByTargetIdAndAll) {
    FakeWidget w1, w2;
    int w1Done = 0;
    tween::moveX(w1, 100, 1.0f).onComplete([&] { ++w1Done; });
    tween::fade(w1, 0, 1.0f).onComplete([&] { ++w1Done; });
    tween::moveX(w2, 100, 1.0f);
    step(0.5f);
    EXPECT_TRUE(tween::isTweening(&w1));
    int other = 0;
    EXPECT_FALSE(tween::isTweening(&other));

    // As a count-up is cleared: complete what runs on the target (its completion
    // may start another tween there), then kill what remains.
    tween::to<float>([] { return 0.0f; }, [](float) {}, 1, 1, &w1).onComplete([&] {
        tween::moveY(w1, 50, 1);
    });
    EXPECT_EQ(tween::completeTarget(&w1), 3);
    EXPECT_EQ(w1.x_, 100.0f);
    EXPECT_EQ(w1.alpha_, 0.0f);
    EXPECT_EQ(w1Done, 2);
    EXPECT_TRUE(tween::isTweening(&w1));  // the tween started by the completion
    EXPECT_EQ(tween::killTarget(&w1), 1);
    EXPECT_FALSE(tween::isTweening(&w1));
    EXPECT_TRUE(tween::isTweening(&w2));
    EXPECT_EQ(tween::killTarget(&w1), 0);
    EXPECT_EQ(tween::killTarget(nullptr), 0);

    float a = 0, b = 0;
    tween::to(&a, 1.0f, 1.0f).setId("bar");
    tween::to(&b, 1.0f, 1.0f).setId("other");
    EXPECT_EQ(tween::killId("bar", true), 1);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(tween::activeCount(), 2);
    EXPECT_EQ(tween::killAll(true), 2);
    EXPECT_EQ(w2.x_, 100.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(tween::activeCount(), 0);
}

TEST_F(TweenTest, ADeadTargetEndsItsTweensSilently) {
    auto w = std::make_unique<FakeWidget>();
    int updates = 0, completes = 0;
    auto t = tween::moveX(*w, 100, 1.0f).onUpdate([&] { ++updates; }).onComplete([&] { ++completes; });
    step(0.25f);
    int writes = w->writes;
    w->life.reset();  // the object is gone (its memory too, for a real one)
    step(0.25f);
    EXPECT_EQ(w->writes, writes);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(t.isActive());
    EXPECT_FALSE(tween::isTweening(w.get()));

    // Completing a dead target writes nothing and calls nothing either.
    auto w2 = std::make_unique<FakeWidget>();
    tween::fade(*w2, 0, 1.0f).setDelay(1).onComplete([&] { ++completes; });
    w2->life.reset();
    EXPECT_EQ(tween::completeTarget(w2.get()), 0);
    EXPECT_EQ(w2->alpha_, 1.0f);
    EXPECT_EQ(completes, 0);

    // An engine object destroyed mid-tween (ASan catches any write into it).
    engine::GameObject* go = engine::GameObject::New("coin");
    tween::moveLocal(*go->transform(), {10, 20, 0}, 1.0f).onComplete([&] { ++completes; });
    tween::scale(*go->transform(), {2, 2, 2}, 1.0f);
    step(0.25f);
    EXPECT_TRUE(tween::isTweening(go->transform()));
    engine::Engine::Destroy(go);
    step(1.0f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(tween::activeCount(), 0);
}

TEST_F(TweenTest, CallbacksMayStartAndEndTweensWhileTheLayerUpdates) {
    float a = 0, b = 0, c = 0, d = 0;
    std::vector<std::string> log;
    tween::Tween tc, td;
    // A's completion starts a tween: it takes its first step in the next frame.
    tween::to(&a, 1.0f, 0.5f).onComplete([&] {
        log.push_back("a done");
        tween::to(&b, 1.0f, 0.5f).setEase(Ease::Linear).onComplete([&] { log.push_back("b done"); });
    });
    // C ends itself from its own update; D completes itself from its own update.
    tc = tween::to(&c, 1.0f, 1.0f).onUpdate([&] { tc.kill(); }).onComplete([&] { log.push_back("c done"); });
    td = tween::to(&d, 1.0f, 1.0f).onUpdate([&] { td.complete(); }).onComplete([&] {
        log.push_back("d done");
    });
    // E kills F, which comes later in the frame, before F moves.
    float e = 0, f = 0;
    auto tf = tween::Tween();
    tween::to(&e, 1.0f, 1.0f).onUpdate([&] { tf.kill(); });
    tf = tween::to(&f, 1.0f, 1.0f);

    step(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"a done", "d done"}));
    EXPECT_EQ(b, 0.0f);
    EXPECT_GT(c, 0.0f);
    EXPECT_EQ(d, 1.0f);
    EXPECT_EQ(f, 0.0f);
    float cAfterKill = c;
    step(0.25f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_EQ(c, cAfterKill);
    step(0.25f);
    EXPECT_EQ(log.back(), "b done");

    // killAll from inside a callback ends the rest of the frame's tweens too.
    int later = 0;
    tween::to(&a, 0.0f, 1.0f).onUpdate([] { tween::killAll(); });
    tween::to(&b, 0.0f, 1.0f).onUpdate([&] { ++later; });
    step(0.1f);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(tween::activeCount(), 0);
}

TEST_F(TweenTest, AThrowingCallbackEndsOnlyItsOwnTween) {
    float a = 0, b = 0;
    auto bad = tween::to(&a, 1.0f, 1.0f).onUpdate([] { throw std::runtime_error("boom"); });
    auto good = tween::to(&b, 1.0f, 1.0f).setEase(Ease::Linear);
    step(0.5f);
    EXPECT_FALSE(bad.isActive());
    EXPECT_FLOAT_EQ(b, 0.5f);
    step(0.5f);
    EXPECT_TRUE(good.isComplete());
}

TEST_F(TweenTest, EngineResetDropsEverythingWithoutCallbacks) {
    float a = 0;
    int calls = 0;
    auto t = tween::to(&a, 1.0f, 1.0f).onComplete([&] { ++calls; });
    tween::delayedCall(0.1f, [&] { ++calls; });
    tween::sequence().appendCallback([&] { ++calls; }).appendInterval(1);
    step(0.05f);
    float seen = a;
    engine::Engine::reset();
    EXPECT_EQ(tween::activeCount(), 0);
    EXPECT_FALSE(t.isActive());
    EXPECT_FALSE(t.isComplete());
    engine::Engine::advance(2.0);
    EXPECT_EQ(calls, 1);  // only the sequence's call at 0, before the reset
    EXPECT_EQ(a, seen);

    // The layer keeps working after a reset.
    tween::to(&a, 7.0f, 0.5f);
    engine::Engine::advance(0.5);
    EXPECT_EQ(a, 7.0f);
}

TEST_F(TweenTest, RelativeFromAndPause) {
    float rel = 10, fr = 10, p = 0;
    tween::to(&rel, 5.0f, 1.0f).setRelative();
    tween::to(&fr, 2.0f, 1.0f).setEase(Ease::Linear).from();
    EXPECT_EQ(fr, 2.0f);  // shows the from value at once
    auto paused = tween::to(&p, 1.0f, 1.0f).setEase(Ease::Linear);
    step(0.5f);
    EXPECT_FLOAT_EQ(fr, 6.0f);
    paused.pause();
    EXPECT_FALSE(paused.isPlaying());
    EXPECT_TRUE(tween::isTweening(&p));
    step(0.25f);
    EXPECT_FLOAT_EQ(p, 0.5f);
    paused.play();
    step(0.5f);
    EXPECT_EQ(rel, 15.0f);
    EXPECT_EQ(fr, 10.0f);
    EXPECT_TRUE(paused.isComplete());

    // A 64-bit relative end saturates instead of wrapping.
    int64_t big = std::numeric_limits<int64_t>::max() - 5;
    tween::to(&big, int64_t{100}, 0.5f).setRelative();
    step(0.5f);
    EXPECT_EQ(big, std::numeric_limits<int64_t>::max());
}

TEST_F(TweenTest, WindowStyleOpenAndCloseOnAWidget) {
    // The opening: scale from 0.1 with an out-back overshoot, alpha in, both 0.3 s.
    FakeWidget w;
    w.setScale(0.1f, 0.1f);
    w.setAlpha(0);
    float peak = 0;
    bool shown = false;
    tween::fade(w, 1, 0.3f);
    tween::scale(w, 1.0f, 0.3f)
        .setEase(Ease::OutBack)
        .onUpdate([&] { peak = std::max(peak, w.sx_); })
        .onComplete([&] { shown = true; });
    engine::Engine::advance(0.3);
    EXPECT_TRUE(shown);
    EXPECT_GT(peak, 1.05f);
    EXPECT_EQ(w.sx_, 1.0f);
    EXPECT_EQ(w.sy_, 1.0f);
    EXPECT_EQ(w.alpha_, 1.0f);

    tween::move(w, {30, 40}, 0.2f);
    tween::resize(w, {10, 20}, 0.2f);
    tween::rotate(w, 90, 0.2f);
    tween::moveY(w, 99, 0.1f).setDelay(0.2f);
    engine::Engine::advance(0.3);
    EXPECT_EQ(w.x_, 30.0f);
    EXPECT_EQ(w.y_, 99.0f);
    EXPECT_EQ(w.w_, 10.0f);
    EXPECT_EQ(w.h_, 20.0f);
    EXPECT_EQ(w.rotation_, 90.0f);
}
