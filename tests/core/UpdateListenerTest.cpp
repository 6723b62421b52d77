/*
 * Pins down when two update handlers count as the same, when changes made during a pass take
 * effect, and how handlers of destroyed owners leave a list. Handlers append to a shared log that
 * the tests compare in order, which also fixes the calling order. The lists are run by hand
 * through the fixture, except in the registry test, where engine frames run the registry's own two
 * lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AppReg.h"
#include "core/MvcFacade.h"
#include "core/UpdateListener.h"
#include "engine/Engine.h"

namespace {

using MVC::AppRegEvent;
using MVC::AppRegEventArgs;
using MVC::AppRegListenerHandler;
using Strings = std::vector<std::string>;

std::vector<std::string> calls;

struct Counter {
    std::string tag;
    void onFrame(engine::Object*, const AppRegEventArgs& e) {
        // The suffix tells the two events apart when the same handler sits on both the update and
        // the late update list.
        calls.push_back(tag + (e.Args() == AppRegEvent::update ? ".update" : ".late"));
    }
    void other(engine::Object*, const AppRegEventArgs&) { calls.push_back(tag + ".other"); }
};

void freeHandler(engine::Object*, const AppRegEventArgs&) {
    calls.push_back("free");
}

class UpdateListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        calls.clear();
    }
    void TearDown() override { engine::Engine::reset(); }
    // The sender can be null because the handlers put on these lists do not read it.
    void run(MVC::UpdateListener& l) { l.SyncUpdateHandler(nullptr, AppRegEventArgs(AppRegEvent::update)); }
};

TEST_F(UpdateListenerTest, AHandlerAddedTwiceRunsOnceAndOneRemoveStopsIt) {
    MVC::UpdateListener list;
    Counter a{"a"};
    list.Add({&a, &Counter::onFrame});
    list.Add({&a, &Counter::onFrame});
    run(list);
    EXPECT_EQ(calls, (Strings{"a.update"}));
    // The second Add left nothing behind, so a single Remove is enough.
    list.Remove({&a, &Counter::onFrame});
    calls.clear();
    run(list);
    EXPECT_TRUE(calls.empty());
}

// Identity is exact: the object, the function and (for callables) the owner's slot all count.
TEST_F(UpdateListenerTest, DifferentHandlersAreNeverTakenForOne) {
    MVC::UpdateListener list;
    Counter a{"a"}, b{"b"};
    list.Add({&a, &Counter::onFrame});
    list.Add({&a, &Counter::other});
    list.Add({&b, &Counter::onFrame});
    list.Add(AppRegListenerHandler(&freeHandler));
    list.Add(AppRegListenerHandler(
        &a, 1, [](engine::Object*, const AppRegEventArgs&) { calls.push_back("slot1"); }));
    list.Add(AppRegListenerHandler(
        &a, 2, [](engine::Object*, const AppRegEventArgs&) { calls.push_back("slot2"); }));
    // Same owner and slot as "slot1", so it is refused although its body differs: closures cannot
    // be compared, and the slot number stands for them. "dup" therefore never shows up in the
    // calls.
    list.Add(AppRegListenerHandler(&a, 1,
                                   [](engine::Object*, const AppRegEventArgs&) { calls.push_back("dup"); }));
    run(list);
    EXPECT_EQ(calls, (Strings{"a.update", "a.other", "b.update", "free", "slot1", "slot2"}));

    // Removing one never added leaves the others in place.
    Counter c{"c"};
    // c shares just the method with a stored handler, and the next line shares just the object b.
    // Neither is a match, so the count stays at six.
    list.Remove({&c, &Counter::onFrame});
    list.Remove({&b, &Counter::other});
    EXPECT_EQ(list.Count(), 6u);
}

TEST_F(UpdateListenerTest, ChangesDuringAPassTakeEffectAsDocumented) {
    MVC::UpdateListener list;
    Counter late{"late"}, victim{"victim"};
    // A removal counts at once, so victim, which is later in the list, is not called; an added
    // handler waits for the next pass. In the second pass this handler removes and adds again, but
    // victim is already gone and late is a duplicate, so late runs once.
    list.Add(AppRegListenerHandler(&list, 0, [&](engine::Object*, const AppRegEventArgs&) {
        calls.push_back("first");
        list.Remove({&victim, &Counter::onFrame});
        list.Add({&late, &Counter::onFrame});
    }));
    list.Add({&victim, &Counter::onFrame});
    run(list);
    EXPECT_EQ(calls, (Strings{"first"}));
    calls.clear();
    run(list);
    EXPECT_EQ(calls, (Strings{"first", "late.update"}));
}

TEST_F(UpdateListenerTest, TheRawPairSkipsTheDeduplication) {
    MVC::UpdateListener list;
    Counter a{"a"};
    list.AddRaw({&a, &Counter::onFrame});
    list.AddRaw({&a, &Counter::onFrame});
    list.Remove({&a, &Counter::onFrame});  // not in the de-duplication record: nothing happens
    EXPECT_EQ(list.Count(), 2u);
    // Takes one of the two equal entries, so the pass below still calls the handler once.
    list.RemoveRaw({&a, &Counter::onFrame});
    run(list);
    EXPECT_EQ(calls, (Strings{"a.update"}));
}

struct Ticker : engine::Behaviour {
    int ticks = 0;
    void tick(engine::Object*, const AppRegEventArgs&) { ++ticks; }
};

TEST_F(UpdateListenerTest, TheRegistryCallsItsListsEveryFrameAndForgetsDestroyedOwners) {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    reg->init();
    engine::Object* sender = nullptr;
    Counter a{"a"};
    // A callable is used here to catch the sender; it is owned by a, and passes the event on so
    // that the call is logged as usual.
    reg->onUpdate->Add(AppRegListenerHandler(&a, 0, [&](engine::Object* s, const AppRegEventArgs& e) {
        sender = s;
        a.onFrame(s, e);
    }));
    reg->onLateUpdate->Add({&a, &Counter::onFrame});
    auto* go = engine::GameObject::New("ticker");
    auto* ticker = go->AddComponent<Ticker>();
    reg->onUpdate->Add({ticker, &Ticker::tick});

    engine::Engine::step();
    // Within a frame the update list runs before the late update list.
    EXPECT_EQ(calls, (Strings{"a.update", "a.late"}));
    EXPECT_EQ(sender, reg);
    EXPECT_EQ(ticker->ticks, 1);

    // An owner destroyed without removing its handler is skipped, then dropped.
    engine::Engine::Destroy(go);
    engine::Engine::step();
    // Two handlers were on this list; the one owned by a stays.
    EXPECT_EQ(reg->onUpdate->Count(), 1u);
}

TEST_F(UpdateListenerTest, AListWhoseLastOwnerWentIsLeftEmpty) {
    MVC::UpdateListener list;
    auto* go = engine::GameObject::New("ticker");
    auto* ticker = go->AddComponent<Ticker>();
    list.Add({ticker, &Ticker::tick});
    engine::Engine::Destroy(go);
    // This list belongs to no registry, so the frame does not run it; the pass below is the one
    // that meets the destroyed owner.
    engine::Engine::step();
    run(list);
    EXPECT_EQ(list.Count(), 0u);
    // A pass over the emptied list must end normally too.
    run(list);
}

}  // namespace
