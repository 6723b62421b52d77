/*
 * Pins down how a sequence lays its parts and timed calls on one timeline and plays them as a
 * single tween under the engine clock. Everything is added before the first step; then parts move
 * and calls fire as the sequence's time passes them. The cases cover small steps, one long frame,
 * kill and complete, dead targets, refused additions and a callback that kills its own sequence.
 * Callbacks and tweens refer to locals of the tests, which must stay in place while a sequence can
 * still run.
 */
#include <string>
#include <vector>

#include "TweenFixture.h"

using tween::Ease;
using Log = std::vector<std::string>;

TEST_F(TweenTest, SequencePlacesPartsAndFiresTimedCallsOnce) {
    float a = 0, b = 0, c = 0, d = 0;
    Log log;
    auto lin = [](float* v, float dur) { return tween::to(v, 10.0f, dur).setEase(Ease::Linear); };
    auto seq = tween::sequence()
                   .append(lin(&a, 1))                       // 0 .. 1
                   .append(lin(&b, 0.5f))                    // 1 .. 1.5
                   .join(lin(&c, 0.5f))                      // with b
                   .insert(0, lin(&d, 0.3f).setDelay(0.2f))  // its delay places it: 0.2 .. 0.5
                   .insertCallback(0.25f, [&] { log.push_back("at 0.25"); })
                   .appendCallback([&] { log.push_back("at 1.5"); })
                   .appendInterval(0.5f)
                   .onComplete([&] { log.push_back("done"); });
    // 1 s for a, 0.5 s for b with c beside it and 0.5 s of interval make 2.0. The part and the
    // call inserted earlier on the line do not move the end.
    EXPECT_FLOAT_EQ(seq.duration(), 2.0f);
    EXPECT_EQ(tween::activeCount(), 1);  // the parts belong to the sequence

    step(0.125f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(d, 0.0f);
    step(0.125f);
    EXPECT_EQ(log, Log{"at 0.25"});
    EXPECT_FLOAT_EQ(a, 2.5f);
    // d began at 0.2, so at 0.25 it is 0.05 s into its 0.3 s, about 1.667.
    EXPECT_NEAR(d, 10 * 0.05f / 0.3f, 1e-4);
    for (int i = 0; i < 8; ++i)
        step(0.125f);  // 1.25 s
    EXPECT_EQ(a, 10.0f);
    EXPECT_EQ(d, 10.0f);
    EXPECT_FLOAT_EQ(b, 5.0f);
    EXPECT_FLOAT_EQ(c, 5.0f);
    EXPECT_EQ(log, Log{"at 0.25"});
    step(0.25f);
    EXPECT_EQ(log, (Log{"at 0.25", "at 1.5"}));
    EXPECT_EQ(b, 10.0f);
    step(0.375f);
    // At 1.875 s no part is left to move; the trailing interval alone keeps the sequence active.
    EXPECT_TRUE(seq.isActive());
    step(0.125f);
    EXPECT_EQ(log, (Log{"at 0.25", "at 1.5", "done"}));
    EXPECT_TRUE(seq.isComplete());
    step(1.0f);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(TweenTest, OneLongFrameRunsNestedPartsAndCallsInTimeOrder) {
    Log log;
    float x = 0;
    auto inner = tween::sequence()
                     .appendCallback([&] { log.push_back("inner 0"); })
                     .append(tween::to(&x, 1.0f, 0.5f))
                     .appendCallback([&] { log.push_back("inner 0.5"); });
    // The inner part fills 0 to 0.5, so the appended call shares the time 0.5 with the last inner
    // call and comes after it. The call at 0.2 is added last but must fire between the two inner
    // calls, so the inner part cannot be played through in one go.
    tween::sequence()
        .append(inner)
        .appendCallback([&] { log.push_back("outer 0.5"); })
        .insertCallback(0.7f, [&] { log.push_back("0.7"); })  // moves the end to 0.7
        .insertCallback(0.2f, [&] { log.push_back("0.2"); })  // inside the inner part
        .onComplete([&] { log.push_back("done"); });
    step(10.0f);
    EXPECT_EQ(log, (Log{"inner 0", "0.2", "inner 0.5", "outer 0.5", "0.7", "done"}));
    EXPECT_EQ(x, 1.0f);
    EXPECT_TRUE(inner.isComplete());
}

TEST_F(TweenTest, CoinStreamSequenceKilledOrCompleted) {
    // The coin stream's shape: per coin a delayed flight and a call that shows it,
    // all inserted at 0; each flight drops its coin when it lands.
    struct Stream {
        std::vector<double> factor = std::vector<double>(5, 0.0);
        std::vector<bool> shown = std::vector<bool>(5, false), landed = std::vector<bool>(5, false);
        int completes = 0;
        tween::Sequence seq = tween::sequence();
        // The tweens hold addresses inside factor and the callbacks hold this, so a Stream must
        // not be copied or moved while its sequence runs.
        Stream() {
            for (int i = 0; i < 5; ++i) {
                // Inserted at 0, coin i flies from i * 0.05 to i * 0.05 + 1.1 because of its
                // delay. The last one lands at 1.3 s.
                seq.insert(0, tween::to(&factor[i], 1.0, 1.1f)
                                  .setEase(Ease::Linear)
                                  .setDelay(i * 0.05f)
                                  .onComplete([this, i] { landed[i] = true; }));
                seq.insertCallback(i * 0.05f, [this, i] { shown[i] = true; });
            }
            seq.onComplete([this] { ++completes; });
        }
    };

    Stream killed;
    step(0.125f);
    // At 0.125 s the calls at 0, 0.05 and 0.1 are past, those at 0.15 and 0.2 are not.
    EXPECT_EQ(killed.shown, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_NEAR(killed.factor[1], (0.125 - 0.05) / 1.1, 1e-6);
    EXPECT_EQ(killed.factor[4], 0.0);
    killed.seq.kill();
    step(2.0f);
    EXPECT_EQ(killed.shown[3], false);
    EXPECT_EQ(killed.landed, std::vector<bool>(5, false));
    EXPECT_EQ(killed.completes, 0);

    Stream completed;
    step(0.125f);
    completed.seq.complete();
    // Checked with no step in between: complete itself plays the pending calls and landings.
    EXPECT_EQ(completed.shown, std::vector<bool>(5, true));
    EXPECT_EQ(completed.landed, std::vector<bool>(5, true));
    EXPECT_EQ(completed.factor, std::vector<double>(5, 1.0));
    EXPECT_EQ(completed.completes, 1);
    step(2.0f);
    EXPECT_EQ(completed.completes, 1);
}

TEST_F(TweenTest, SequencePartsByTargetDeadPartsAndRejectedAdds) {
    FakeWidget w;
    auto coin = std::make_unique<FakeWidget>();
    float a = 0;
    bool done = false;
    auto started = tween::to(&a, 1.0f, 5.0f);
    step(0.1f);  // has started: no sequence may take it
    auto seq = tween::sequence()
                   .append(tween::to<float>([&] { return w.x_; }, [&](float v) { w.setX(v); }, 10, 1, &w))
                   .join(tween::to<float>([&] { return coin->x_; }, [&](float v) { coin->setX(v); }, 10, 1,
                                          tween::targetOf(*coin)))
                   .append(started)
                   .onComplete([&] { done = true; });
    seq.append(seq);  // not into itself
    // The two 1 s parts run side by side. Had the 5 s tween been taken, the length would be 6.
    EXPECT_FLOAT_EQ(seq.duration(), 1.0f);
    // A sequence that joined another takes no more parts: its length there is fixed.
    float n = 0;
    auto outer = tween::sequence();
    auto inner = tween::sequence();
    outer.append(inner);
    inner.append(tween::to(&n, 10.0f, 1.0f));
    EXPECT_FLOAT_EQ(inner.duration(), 0.0f);
    EXPECT_TRUE(started.isActive());

    step(0.25f);
    EXPECT_TRUE(tween::isTweening(&w));     // a part counts for its target
    seq.append(tween::to(&a, 0.0f, 1.0f));  // too late: the sequence runs
    EXPECT_FLOAT_EQ(seq.duration(), 1.0f);
    EXPECT_EQ(tween::killTarget(&w), 1);  // stops that part only
    float wx = w.x_;
    coin->life.reset();  // a part whose target dies just drops out
    // Only the life token is gone, the widget itself still exists, so a stray write would show in
    // this count.
    int coinWrites = coin->writes;
    step(0.25f);
    EXPECT_EQ(w.x_, wx);
    EXPECT_EQ(coin->writes, coinWrites);
    EXPECT_TRUE(seq.isActive());
    // 0.25 + 0.25 + 0.5 reaches the fixed 1 s, so the sequence completes on time although both
    // parts have dropped out.
    step(0.5f);
    EXPECT_TRUE(done);

    // A sequence on unscaled time with a delay runs while the game is paused.
    engine::Time::setTimeScale(0);
    bool ran = false;
    // With no length of its own, the sequence owes its call the moment the delay ends, at 0.5 s.
    tween::sequence().setDelay(0.5f).setIgnoreTimeScale().appendCallback([&] { ran = true; });
    step(0.25f);
    EXPECT_FALSE(ran);
    step(0.25f);
    EXPECT_TRUE(ran);
}

TEST_F(TweenTest, ASequenceCallbackMayEndItsOwnSequence) {
    Log log;
    // Declared apart from its assignment so that the callback can capture it by reference; it is
    // read only when the callback runs.
    tween::Sequence seq;
    seq = tween::sequence()
              .insertCallback(0.1f,
                              [&] {
                                  log.push_back("first");
                                  seq.kill();
                              })
              .insertCallback(0.1f, [&] { log.push_back("second"); })
              .onComplete([&] { log.push_back("done"); });
    // One frame covers both calls at 0.1 s, so the kill has to stop the second call and the
    // completion within that same frame.
    step(1.0f);
    EXPECT_EQ(log, Log{"first"});
    EXPECT_FALSE(seq.isActive());
}
