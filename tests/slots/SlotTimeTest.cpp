/*
 * Checks the slot timer list mainly through a table of steps that add, cancel, retime or jump
 * entries and advance the clock by hand. The callbacks sit on a probe that writes one letter per
 * run, so a step is judged by the exact letters it produced and their order. Some callbacks
 * change, clear or advance the list while it is being walked. The later tests use the list
 * directly to check entry reuse, destruction in the middle of a walk, and how the single instance
 * is made and replaced.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "slots/engine/SlotTime.h"

namespace {

// Writes down which of its methods ran; some of them act on the timer list while it walks.
struct Probe {
    // One letter per callback run, in the order they ran. The table test clears it before each
    // step.
    std::string fired;
    // Must be set before addB, cancelA, cancelSelf, dispose or nested runs. slotDispose goes
    // through the class and does not need it.
    SlotTime* time = nullptr;

    void a() { fired += 'a'; }
    void b() { fired += 'b'; }
    void c() { fired += 'c'; }
    // Arms b for 0.3 s from inside the walk.
    void addB() {
        fired += '+';
        time->DelayedCall(0.3f, {this, &Probe::b}, false);
    }
    void cancelA() {
        fired += 'x';
        time->removeCallBack({this, &Probe::a});
    }
    void cancelSelf() {
        fired += 'L';
        time->removeCallBack({this, &Probe::cancelSelf});
    }
    void dispose() {
        fired += 'D';
        time->Dispose();
    }
    void slotDispose() {
        fired += 'S';
        SlotTime::SlotDispose();
    }
    // Advances the list again from inside its own walk.
    void nested() {
        fired += 'N';
        // 5 s would be enough to fire a 1 s wait. If this inner walk ran, the letter of that wait
        // would show up next to the N.
        time->updata(5);
    }

    // Binds the method for a letter to this probe. Two calls with the same letter must compare
    // equal, because cancel and retime find their entry by such a freshly built callback.
    SlotCallback cb(char which) {
        switch (which) {
            case 'a':
                return {this, &Probe::a};
            case 'b':
                return {this, &Probe::b};
            case 'c':
                return {this, &Probe::c};
            case '+':
                return {this, &Probe::addB};
            case 'x':
                return {this, &Probe::cancelA};
            case 'L':
                return {this, &Probe::cancelSelf};
            case 'D':
                return {this, &Probe::dispose};
            case 'N':
                return {this, &Probe::nested};
            case 'S':
                return {this, &Probe::slotDispose};
        }
        // A wrong letter in the table fails the test without stopping it, and the caller gets an
        // empty callback.
        ADD_FAILURE() << "no probe method " << which;
        return {};
    }
};

using Op = std::function<void(SlotTime&, Probe&)>;

// The step holds only the letter and binds the callback when it runs, since the table exists
// before any probe does.
Op delayed(float delay, char which, bool canjump = false) {
    return [=](SlotTime& t, Probe& p) { t.DelayedCall(delay, p.cb(which), canjump); };
}
Op loop(float delay, char which) {
    return [=](SlotTime& t, Probe& p) { t.LoopCall(delay, p.cb(which)); };
}
Op frame(float dt) {
    return [=](SlotTime& t, Probe&) { t.updata(dt); };
}
Op jump() {
    return [](SlotTime& t, Probe&) { t.jumpLastCalll(); };
}
Op cancel(char which) {
    return [=](SlotTime& t, Probe& p) { t.removeCallBack(p.cb(which)); };
}
// ASSERT_EQ returns only from this lambda, so the steps after a failed retime still run. It also
// keeps a null f from being used when an entry was expected.
Op retime(float time, char which, bool found) {
    return [=](SlotTime& t, Probe& p) {
        SlotFunction* f = t.setCallTime(time, p.cb(which));
        ASSERT_EQ(f != nullptr, found);
        if (f) {
            EXPECT_EQ(f->times, time);
            EXPECT_TRUE(f->callback == p.cb(which));
        }
    };
}
// Counts what is physically in funlist, which can include an entry that has fired but has not been
// swept out yet.
Op entries(std::size_t n) {
    return [=](SlotTime& t, Probe&) { EXPECT_EQ(t.funlist.size(), n); };
}

// One action and the exact letters it must produce; an empty string means that nothing may run.
struct Step {
    Op op;
    std::string fires;  // what the probe ran during the step
};
struct Case {
    const char* name;
    std::vector<Step> steps;
};

// An entry fires only when its time left is below 0, so 2 s on 0.5 s frames stands at exactly 0
// after four frames and fires on the fifth. The next round starts from the full 2 s: carrying over
// the extra 0.5 s would fire on frame 9 instead of 10.
std::vector<Step> loopEvery2sWithHalfSecondFrames() {
    std::vector<Step> steps{{loop(2, 'a'), ""}};
    for (int n = 1; n <= 15; ++n)
        steps.push_back({frame(0.5f), n % 5 == 0 ? "a" : ""});
    return steps;
}

// Delays are chosen so that each frame ends clearly on one side of a limit, except where the limit
// itself is tested. In the retime case the 3 s entry becomes 0.1 s and fires in the first frame,
// then b has 4 - 4.5 s left and fires, and the 5 s entry follows at 5.5 s.
const Case kCases[] = {
    {"latest added fires first",
     {{delayed(0.1f, 'a'), ""}, {delayed(0.1f, 'b'), ""}, {loop(0.1f, 'c'), ""}, {frame(0.2f), "cba"}}},
    {"one-shot fires once, strictly below 0",
     {{delayed(1, 'a'), ""}, {frame(0.5f), ""}, {frame(0.5f), ""}, {frame(0.5f), "a"}, {frame(5), ""}}},
    {"delay 0 waits on frames of 0",
     {{delayed(0, 'a'), ""}, {frame(0), ""}, {frame(0), ""}, {frame(0.02f), "a"}}},
    {"repeating 2 s on 0.5 s frames", loopEvery2sWithHalfSecondFrames()},
    {"a repeating entry fires once per long frame",
     {{loop(0.1f, 'a'), ""}, {frame(1), "a"}, {frame(1), "a"}}},
    {"jump fires the least time left",
     {{delayed(1.5f, 'a', true), ""},
      {delayed(0.5f, 'b', true), ""},
      {jump(), "b"},
      {frame(1), ""},
      {frame(1), "a"},
      {frame(5), ""}}},
    {"jump of equal times takes the latest",
     {{delayed(1, 'a', true), ""}, {delayed(1, 'b', true), ""}, {jump(), "b"}, {jump(), "a"}, {jump(), ""}}},
    {"jump ignores loops and waits that may not be cut",
     {{loop(0.1f, 'a'), ""}, {delayed(0.05f, 'b'), ""}, {jump(), ""}, {frame(0.2f), "ba"}}},
    {"jump skips a cancelled wait",
     {{delayed(1, 'b', true), ""}, {delayed(0.5f, 'a', true), ""}, {cancel('a'), ""}, {jump(), "b"}}},
    {"remove cancels only the latest equal entry",
     {{delayed(1, 'a'), ""}, {delayed(2, 'a'), ""}, {cancel('a'), ""}, {frame(1.5f), "a"}, {frame(1), ""}}},
    {"remove stops a repeating entry",
     {{loop(1, 'a'), ""}, {frame(1.5f), "a"}, {cancel('a'), ""}, {frame(5), ""}}},
    {"remove of an unknown callback touches nothing",
     {{delayed(1, 'a'), ""}, {cancel('b'), ""}, {frame(2), "a"}}},
    {"retime the latest equal entry",
     {{delayed(5, 'a'), ""},
      {delayed(3, 'a'), ""},
      {delayed(4, 'b'), ""},
      {retime(0.1f, 'a', true), ""},
      {frame(0.5f), "a"},
      {frame(4), "b"},
      {frame(1), "a"}}},
    {"retime with none pending",
     {{delayed(1, 'a'), ""},
      {cancel('a'), ""},
      {retime(0.1f, 'a', false), ""},
      {retime(0.1f, 'b', false), ""},
      {frame(1), ""}}},
    {"fired and cancelled entries leave the list on the next frame",
     {{delayed(0.1f, 'a'), ""},
      {delayed(9, 'b'), ""},
      {cancel('b'), ""},
      {frame(0.2f), "a"},
      {entries(1), ""},
      {frame(0), ""},
      {entries(0), ""}}},
    {"an entry added by a callback counts down from the next frame",
     {{delayed(0.1f, '+'), ""}, {frame(0.5f), "+"}, {frame(0.2f), ""}, {frame(0.2f), "b"}}},
    {"a callback cancels an entry the walk has not reached",
     {{delayed(0.1f, 'a'), ""}, {delayed(0.1f, 'x'), ""}, {frame(0.5f), "x"}, {frame(5), ""}}},
    {"a repeating entry cancels itself", {{loop(0.5f, 'L'), ""}, {frame(1), "L"}, {frame(1), ""}}},
    {"Dispose during the walk drops the rest",
     {{delayed(0.1f, 'a'), ""},
      {loop(0.1f, 'b'), ""},
      {delayed(0.1f, 'D'), ""},
      {frame(0.5f), "D"},
      {entries(0), ""},
      {frame(5), ""},
      {delayed(0.1f, 'c'), ""},
      {frame(0.5f), "c"}}},
    {"a walk started from inside a walk does nothing",
     {{delayed(1, 'a'), ""},
      {delayed(0.1f, 'N'), ""},
      {frame(0.5f), "N"},
      {frame(0.4f), ""},
      {frame(0.2f), "a"}}},
    {"SlotDispose during the walk drops the rest",
     {{delayed(0.1f, 'a'), ""}, {loop(0.1f, 'S'), ""}, {frame(0.5f), "S"}, {entries(0), ""}, {frame(5), ""}}},
};

// Resets the engine on both sides of a test, as some tests look objects up by name or expect none
// at all.
class SlotTimeTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::reset(); }
    void TearDown() override { engine::Engine::reset(); }
};

TEST_F(SlotTimeTest, TimerListCases) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The instance outlives a case but the probe does not. A repeating entry left over from
        // the previous case would call into a dead probe.
        SlotTime::SlotDispose();
        SlotTime* t = SlotTime::instance();
        ASSERT_NE(t, nullptr);
        Probe probe;
        probe.time = t;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            probe.fired.clear();
            c.steps[i].op(*t, probe);
            EXPECT_EQ(probe.fired, c.steps[i].fires) << "step " << i;
        }
    }
}

TEST_F(SlotTimeTest, EntriesAreReusedOnceThePoolIsWarm) {
    SlotTime* t = SlotTime::instance();
    Probe probe;
    // A spin's worth of waits: one that runs long, two short ones armed each cycle.
    t->DelayedCall(1000, probe.cb('c'), false);
    // Per cycle, a fires in the first 0.15 s frame, b has 0.05 s left and is fired by the jump,
    // and the remaining frames let both used entries leave the list.
    auto cycle = [&] {
        t->DelayedCall(0.1f, probe.cb('a'), true);
        t->DelayedCall(0.2f, probe.cb('b'), true);
        t->updata(0.15f);
        t->jumpLastCalll();
        t->updata(0.15f);
        t->updata(0);
    };
    // The first cycle creates the entries, so the pool can be recorded only after it.
    cycle();
    std::set<const SlotFunction*> pool;
    for (const auto* list : {&t->funlist, &t->infunlist})
        for (const auto& f : *list)
            pool.insert(f.get());
    // The long wait and the two short ones. Both lists are searched because an entry may be in
    // either.
    ASSERT_EQ(pool.size(), 3u);
    for (int n = 0; n < 50; ++n)
        cycle();
    EXPECT_EQ(t->funlist.size() + t->infunlist.size(), 3u);
    for (const auto* list : {&t->funlist, &t->infunlist})
        for (const auto& f : *list)
            EXPECT_TRUE(pool.count(f.get())) << "a new entry was made";
    // Two letters for each of the 50 cycles and the warm-up. The 1000 s wait adds none, as only
    // about 15 s pass.
    EXPECT_EQ(probe.fired.size(), 2u * 51);
}

TEST_F(SlotTimeTest, ACallbackThatDestroysTheListEndsTheWalk) {
    SlotTime* t = SlotTime::instance();
    struct Killer {
        SlotTime* t;
        int calls = 0;
        void kill() {
            ++calls;
            engine::Engine::DestroyImmediate(t->gameObject());
        }
    } killer{t};
    Probe probe;
    t->DelayedCall(0.1f, probe.cb('a'), false);
    // Added last, so it runs first and a is still ahead in the walk when the list is destroyed.
    t->DelayedCall(0.1f, {&killer, &Killer::kill}, false);
    t->updata(0.5f);
    EXPECT_EQ(killer.calls, 1);
    EXPECT_EQ(probe.fired, "");
    // t dangles from here on, so the checks go through a newly fetched instance.
    SlotTime* next = SlotTime::instance();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->funlist.empty());
}

TEST_F(SlotTimeTest, SlotDisposeBeforeAnyInstanceMakesNone) {
    SlotTime::SlotDispose();
    EXPECT_EQ(engine::GameObject::Find("SlotTime"), nullptr);
    EXPECT_TRUE(engine::Engine::allObjects().empty());
}

TEST_F(SlotTimeTest, OneObjectPerSceneMadeAgainAfterASceneLoad) {
    SlotTime* t = SlotTime::instance();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->gameObject(), nullptr);
    EXPECT_EQ(t->gameObject()->name(), "SlotTime");
    EXPECT_FALSE(t->gameObject()->dontDestroyOnLoad());
    EXPECT_EQ(SlotTime::instance(), t);

    Probe probe;
    t->DelayedCall(0.1f, probe.cb('a'), false);
    // The raw pointer cannot tell that its object is gone, while the Ref turns false.
    const engine::Ref<SlotTime> old(t);
    engine::Engine::registerScene("NextMachine", [] {});
    ASSERT_TRUE(engine::Engine::LoadScene("NextMachine"));
    EXPECT_FALSE(old);

    SlotTime::SlotDispose();  // the destroyed one is forgotten: nothing to clear, nothing made
    EXPECT_EQ(engine::GameObject::Find("SlotTime"), nullptr);
    SlotTime* fresh = SlotTime::instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(engine::GameObject::Find("SlotTime"), fresh->gameObject());
    EXPECT_TRUE(fresh->funlist.empty() && fresh->infunlist.empty());
    fresh->updata(1);
    EXPECT_EQ(probe.fired, "");  // the old scene's wait went with it
}

TEST_F(SlotTimeTest, AnObjectDestroyedThisFrameIsNotHandedOut) {
    SlotTime* t = SlotTime::instance();
    SlotTime* during = nullptr;
    const engine::Engine::HookId hook = engine::Engine::addFrameHook(engine::FramePhase::BeforeUpdate, [&] {
        // The hook may run again, and t must not be used a second time once its object has been
        // destroyed.
        if (during) return;
        engine::Engine::Destroy(t->gameObject());
        during = SlotTime::instance();
    });
    engine::Engine::step();
    engine::Engine::removeFrameHook(hook);
    ASSERT_NE(during, nullptr);
    EXPECT_NE(during, t);
    EXPECT_EQ(SlotTime::instance(), during);
}

}  // namespace
