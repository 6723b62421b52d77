/*
 * Drives the clock singleton's one-second tick with simulated engine time and checks the server
 * time derived from it. A test subscribes handlers, calls StartTick and then steps or advances the
 * engine, while the handlers record into a shared string or into counters. The device clock is
 * fixed at 400 ms, so the expected times can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DateUtil.h"
#include "core/TimeUtil.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

using engine::Engine;

namespace {

std::string order;

struct Counter {
    std::string name;
    void onTick() { order += name; }
};

// A subscriber that is an engine object, so it can be destroyed under the clock.
struct Ticker : engine::Behaviour {
    int ticks = 0;
    void onTick() { ++ticks; }
};

class TimeUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::reset();
        order.clear();
        // Set before Instance() is called, because the singleton takes its first local time from
        // the device clock when it is created.
        DateUtil::setDeviceClock([] { return int64_t{400}; });
        clock = TimeUtil::Instance();
        ASSERT_NE(clock, nullptr);
    }
    void TearDown() override {
        Engine::reset();
        DateUtil::setDeviceClock({});
    }
    TimeUtil* clock = nullptr;
};

TEST_F(TimeUtilTest, ServerTimeIsAnOffsetFromTheTickingLocalClock) {
    EXPECT_EQ(clock->gameObject()->name(), "(singleton)TimeUtil");
    EXPECT_EQ(clock->serverTime, 400);  // from the device at creation
    clock->setServerTime(1000);
    // 1000 - 400 = 600; the reading adds the offset back to the local time, 400 + 600 = 1000.
    EXPECT_EQ(clock->timeDifference, 600);
    EXPECT_EQ(clock->ServerTime(), 1000);

    std::vector<double> tickTimes;
    clock->tick_1s_add(TickFunc(clock, "probe", [&] { tickTimes.push_back(engine::Time::time()); }));
    clock->StartTick();
    // Stopping half way between two ticks keeps frame rounding from adding or losing one: they
    // fall near 0, 1, 2 and 3 s.
    Engine::advance(3.5);
    // At once, then every second: four ticks, each adding the engine time since the last.
    ASSERT_EQ(tickTimes.size(), 4u);
    EXPECT_LT(tickTimes[0], 0.02);
    EXPECT_NEAR(tickTimes[3], 3.0, 0.02);
    EXPECT_NEAR(static_cast<double>(clock->serverTime), 400 + tickTimes[3] * 1000, 2);
    // 400 at the start, about 3000 from the ticks and the offset of 600 make 4000; the margin of
    // 20 ms allows for frame lengths.
    EXPECT_NEAR(static_cast<double>(clock->ServerTime()), 4000, 20);
    EXPECT_EQ(clock->timeDifference, 600);

    clock->stopTick();
    Engine::advance(3);
    EXPECT_EQ(tickTimes.size(), 4u);
}

TEST_F(TimeUtilTest, StartingTwiceKeepsOneTick) {
    int ticks = 0;
    clock->tick_1s_add(TickFunc(clock, "count", [&] { ++ticks; }));
    clock->StartTick();
    clock->StartTick();
    Engine::advance(2.5);
    // Ticks at 0, 1 and 2 s make three; two ticks running side by side would count six.
    EXPECT_EQ(ticks, 3);
}

TEST_F(TimeUtilTest, DuplicatesRunPerSubscriptionAndRemovalTakesTheLast) {
    Counter a{"a"}, b{"b"};
    clock->tick_1s_add({&a, &Counter::onTick});
    clock->tick_1s_add({&b, &Counter::onTick});
    clock->tick_1s_add({&a, &Counter::onTick});
    clock->StartTick();
    Engine::step();
    EXPECT_EQ(order, "aba");

    // The list a, b, a becomes a, b. Taking the first match instead would leave b, a and the order
    // "ba".
    clock->tick_1s_remove({&a, &Counter::onTick});  // the later "a" goes
    order.clear();
    Engine::advance(1);
    EXPECT_EQ(order, "ab");

    Counter other{"x"};
    clock->tick_1s_remove({&other, &Counter::onTick});  // same method, other object: not subscribed
    // The same object and a matching label do not make a callable equal to a member function
    // handler, so the subscription of a stays.
    clock->tick_1s_remove(TickFunc(&a, "onTick", [] {}));
    clock->tick_1s_remove({&b, &Counter::onTick});
    clock->tick_1s_remove({&b, &Counter::onTick});
    order.clear();
    Engine::advance(1);
    EXPECT_EQ(order, "a");
    clock->tick_1s_remove({&a, &Counter::onTick});
    EXPECT_TRUE(clock->tickHandler_1s.empty());
    clock->tick_1s_remove({&a, &Counter::onTick});  // empty list: nothing
}

TEST_F(TimeUtilTest, HandlersMayChangeTheListWhileTheTickRuns) {
    Counter late{"L"};
    // Declared before it is assigned, because the lambda captures it by reference and needs the
    // very handler that was subscribed in order to remove it.
    TickFunc selfRemoving, lateOne{&late, &Counter::onTick};
    selfRemoving = TickFunc(clock, "once", [&] {
        order += "o";
        clock->tick_1s_remove(selfRemoving);
        clock->tick_1s_remove(lateOne);  // later in the list: does not run this tick
        clock->tick_1s_add(TickFunc(clock, "added", [] { order += "n"; }));
    });
    clock->tick_1s_add(selfRemoving);
    clock->tick_1s_add(lateOne);
    clock->StartTick();
    Engine::step();
    EXPECT_EQ(order, "o");  // the one added meanwhile waits for the next tick
    // The list now holds the handler added during the first tick and nothing else, so this tick
    // appends a single "n".
    Engine::advance(1);
    EXPECT_EQ(order, "on");
    EXPECT_EQ(clock->tickHandler_1s.size(), 1u);
}

TEST_F(TimeUtilTest, ADestroyedSubscriberIsDroppedNotCalled) {
    auto* go = engine::GameObject::New("ticker");
    Ticker* t = go->AddComponent<Ticker>();
    clock->tick_1s_add({t, &Ticker::onTick});
    clock->StartTick();
    Engine::step();
    EXPECT_EQ(t->ticks, 1);
    // The subscriber goes without unsubscribing, so the tick itself has to notice it. t must not
    // be read from here on.
    Engine::Destroy(go);
    Engine::advance(1.5);
    EXPECT_TRUE(clock->tickHandler_1s.empty());
}

TEST_F(TimeUtilTest, AFailingHandlerDoesNotStopTheOthers) {
    clock->tick_1s_add(TickFunc(clock, "bad", [] { throw std::runtime_error("boom"); }));
    clock->tick_1s_add(TickFunc(clock, "good", [] { order += "g"; }));
    clock->StartTick();
    Engine::advance(1.5);
    // Ticks at 0 and 1 s give one "g" each, although the throwing handler comes first both times.
    EXPECT_EQ(order, "gg");
}

TEST_F(TimeUtilTest, ServerTimesFromTheWireDoNotOverflow) {
    // INT64_MIN - 400 does not fit in 64 bits, so the offset stops at INT64_MIN, and adding the
    // local 400 gives the value expected below.
    clock->setServerTime(INT64_MIN);  // the offset saturates; the reading stays a number
    EXPECT_EQ(clock->ServerTime(), INT64_MIN + 400);
    // INT64_MAX - 400 does fit, so this reading comes back exact.
    clock->setServerTime(INT64_MAX);
    EXPECT_EQ(clock->ServerTime(), INT64_MAX);
}

}  // namespace
