/*
 * Checks how coroutines started on a Behaviour run when the test drives the engine by hand. Each
 * test makes a GameObject with an empty Host and starts routines that write to the test's local
 * variables through pointers. It then moves frames with Engine::step, runFrames or advance and
 * compares what was written. Engine state is global, so the fixture resets it before and after
 * each test.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;

namespace {

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::reset(); }
    void TearDown() override { Engine::reset(); }
};

struct Host : Behaviour {};

// Adds one per segment, so a number of waits gives that number plus one: counter(&steps, 3) ends
// at 4.
Routine counter(int* steps, int frames) {
    for (int i = 0; i < frames; ++i) {
        ++*steps;
        co_await nextFrame();
    }
    ++*steps;
}

TEST_F(RoutineTest, FirstSegmentRunsAtOnceThenOncePerFrame) {
    auto* h = GameObject::New("h")->AddComponent<Host>();
    int steps = 0;
    h->StartCoroutine(counter(&steps, 3));
    EXPECT_EQ(steps, 1);
    Engine::step();
    EXPECT_EQ(steps, 2);
    // Two of the three waits are left, so steps stops at 4; the spare frames show that a finished
    // routine is not resumed.
    Engine::runFrames(5);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(h->runningCoroutines(), 0);
}

Routine waiter(bool* done, double seconds, bool realtime) {
    co_await (realtime ? waitSecondsRealtime(seconds) : waitSeconds(seconds));
    *done = true;
}

TEST_F(RoutineTest, WaitSecondsFollowsScaledTimeAndRealtimeDoesNot) {
    auto* h = GameObject::New("h")->AddComponent<Host>();
    bool scaled = false, real = false;
    h->StartCoroutine(waiter(&scaled, 1.0, false));
    h->StartCoroutine(waiter(&real, 1.0, true));
    Time::setTimeScale(0.5f);
    // At scale 0.5, 1.05 s give about 0.525 scaled seconds, so only the realtime wait is over. The
    // next advance brings the scaled sum to about 1.025.
    Engine::advance(1.05);
    EXPECT_TRUE(real);
    EXPECT_FALSE(scaled);
    Engine::advance(1.0);
    EXPECT_TRUE(scaled);
}

Routine inner(std::vector<int>* log) {
    log->push_back(1);
    co_await nextFrame();
    log->push_back(2);
}

Routine outer(std::vector<int>* log) {
    log->push_back(0);
    // inner starts within outer's first segment, so 1 is logged before StartCoroutine returns.
    // When inner ends, outer goes on in the same frame.
    co_await inner(log);
    log->push_back(3);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToTheEnd) {
    auto* h = GameObject::New("h")->AddComponent<Host>();
    std::vector<int> log;
    h->StartCoroutine(outer(&log));
    EXPECT_EQ(log, (std::vector<int>{0, 1}));
    Engine::step();
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(RoutineTest, StopAndDeactivateEndRoutines) {
    auto* h = GameObject::New("h")->AddComponent<Host>();
    int a = 0, b = 0;
    int id = h->StartCoroutine(counter(&a, 100));
    h->StartCoroutine(counter(&b, 100));
    h->StopCoroutine(id);
    Engine::runFrames(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    // Deactivating ends the routine for good: activating again does not resume it, so b stays at
    // 3.
    h->gameObject()->SetActive(false);
    h->gameObject()->SetActive(true);
    Engine::runFrames(2);
    EXPECT_EQ(b, 3);
    // An empty Routine is not started and gives id 0.
    EXPECT_EQ(h->StartCoroutine(Routine()), 0);
}

Routine thrower(int* after) {
    co_await nextFrame();
    throw std::runtime_error("bad routine");
    ++*after;
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutine) {
    auto* h = GameObject::New("h")->AddComponent<Host>();
    int after = 0, other = 0;
    h->StartCoroutine(thrower(&after));
    h->StartCoroutine(counter(&other, 10));
    Engine::runFrames(3);
    EXPECT_EQ(after, 0);
    // One segment at the start and three from the frames: the exception in the other routine cost
    // this one nothing.
    EXPECT_EQ(other, 4);
    EXPECT_EQ(h->runningCoroutines(), 1);
}

Routine selfDestroying(Host* h, int* steps) {
    ++*steps;
    co_await nextFrame();
    // Destroys the object this routine was started on, while the routine is running; h must not be
    // used below.
    Engine::DestroyImmediate(h->gameObject());
    ++*steps;  // the frame is owned by the routine being moved out, so this is still safe
}

TEST_F(RoutineTest, RoutineDestroyingItsOwner) {
    auto* h = GameObject::New("h")->AddComponent<Host>();
    int steps = 0;
    h->StartCoroutine(selfDestroying(h, &steps));
    Engine::runFrames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(Engine::allObjects().empty());
}

}  // namespace
