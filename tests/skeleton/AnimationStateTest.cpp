/*
 * Plays skeleton clips with hand-fed time steps and compares what the listeners hear, in order,
 * with an exact list. The first tests put the clips of data() on a bare AnimationState and record
 * it through Journal. A later one gives the same clips to a SkeletonAnimation component moved by
 * the engine clock, and the last group builds that component from JSON templates. Tests that
 * create game objects reset the engine at both ends, because its clock and objects are shared by
 * the whole process.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectTemplate.h"
#include "engine/Prefab.h"
#include "skeleton/AnimationState.h"
#include "skeleton/SkeletonAnimation.h"

using namespace skeleton;

namespace {

// "start" lists its keys out of time order on purpose: "Event1" at 0.5 comes before "open" at 0.
// The tests expect "open" first, so keys must be told by time and not by their place in the list.
std::shared_ptr<SkeletonData> data() {
    auto d = std::make_shared<SkeletonData>("pf_bg");
    d->addAnimation("start", 1.0f, {{"Event1", 0.5f}, {"open", 0.0f}});
    d->addAnimation("loop", 0.5f, {{"tick", 0.25f}});
    d->addAnimation("free", 2.0f);
    return d;
}

// Writes down everything the state tells its listeners.
struct Journal {
    std::vector<std::string> lines;
    // The handlers hold a pointer to this journal and their own copy of the name helper. The
    // journal must therefore stay where it is for as long as the state can still tell events.
    void watch(AnimationState& s) {
        auto name = [](TrackEntry* e) { return e->animation().name; };
        s.Start.add([=, this](TrackEntry* e) { lines.push_back("start " + name(e)); });
        s.Interrupt.add([=, this](TrackEntry* e) { lines.push_back("interrupt " + name(e)); });
        s.End.add([=, this](TrackEntry* e) { lines.push_back("end " + name(e)); });
        s.Complete.add([=, this](TrackEntry* e) { lines.push_back("complete " + name(e)); });
        s.Event.add([=, this](TrackEntry* e, const Event& k) { lines.push_back(name(e) + ":" + k.name); });
    }
};

TEST(AnimationStateTest, OnceClipTellsKeysThenCompletesOnceAndHoldsItsLastPose) {
    AnimationState s(data());
    Journal j;
    j.watch(s);
    auto entry = s.SetAnimation(0, "start", false);
    ASSERT_TRUE(entry);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"start start"}));  // before SetAnimation returns
    // Counts through the entry's own listener list, which exists beside the state's. It is added
    // after the start was told, so it can only hear what comes later.
    int own = 0;
    entry->Complete.add([&](TrackEntry*) { ++own; });

    // The track time goes 0.25, 0.75, 1.25, 2.25. The key at 0 is told by the first update and not
    // by SetAnimation, the key at 0.5 by the second, and the end at 1.0 by the third. The fourth
    // must add nothing, and the pose time stays at 1.0.
    s.Update(0.25f);
    s.Update(0.5f);
    s.Update(0.5f);
    s.Update(1.0f);
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"start start", "start:open", "start:Event1", "complete start"}));
    EXPECT_EQ(own, 1);
    EXPECT_TRUE(entry->isComplete());
    EXPECT_FLOAT_EQ(entry->animationTime(), 1.0f);
    EXPECT_EQ(s.GetCurrent(0), entry);
}

TEST(AnimationStateTest, LoopingClipCompletesEveryCycleAndTellsKeysEachTime) {
    AnimationState s(data());
    Journal j;
    j.watch(s);
    auto entry = s.SetAnimation(1, "loop", true);
    // Ticks fall at 0.25, 0.75 and 1.25, cycle ends at 0.5 and 1.0. One update has to walk through
    // them in that order instead of telling only the latest. Two full cycles take 1.0 s, which
    // leaves 0.3 s in the third.
    s.Update(1.3f);  // 2.6 cycles in one long frame
    EXPECT_EQ(j.lines, (std::vector<std::string>{"start loop", "loop:tick", "complete loop", "loop:tick",
                                                 "complete loop", "loop:tick"}));
    EXPECT_NEAR(entry->animationTime(), 0.3f, 1e-5);
}

TEST(AnimationStateTest, QueuedEntryStartsWhenThePreviousCompletesCarryingTheTimeLeft) {
    AnimationState s(data());
    Journal j;
    j.watch(s);
    s.SetAnimation(0, "start", false);
    // A delay of 0 is replaced by the time at which the previous clip completes, here the 1.0 s
    // length of "start".
    auto looped = s.AddAnimation(0, "loop", true, 0);
    ASSERT_TRUE(looped);
    EXPECT_FLOAT_EQ(looped->delay, 1.0f);
    s.Update(0.75f);
    EXPECT_EQ(s.GetCurrent(0)->animation().name, "start");
    // The queued clip begins with the 0.25 s left over, not at 0. That lands exactly on its key,
    // and a key at the reached time counts as passed, so "loop:tick" is told in the same update.
    s.Update(0.5f);  // 1.25: "loop" is 0.25 in
    EXPECT_EQ(s.GetCurrent(0), looped);
    EXPECT_FLOAT_EQ(looped->trackTime(), 0.25f);
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"start start", "start:open", "start:Event1", "complete start",
                                        "interrupt start", "end start", "start loop", "loop:tick"}));
}

TEST(AnimationStateTest, SetAnimationDropsTheQueueAndListenersMayChangeTheState) {
    AnimationState s(data());
    Journal j;
    s.SetAnimation(0, "start", false);
    auto queued = s.AddAnimation(0, "free", false, 0);
    // The usual pattern: when "loop" completes, go on with "free".
    s.Complete.add([&](TrackEntry* e) {
        // Changes the track from inside a Complete call. This listener was added before the
        // journal, yet the journal hears "complete loop" ahead of "interrupt loop", so the events
        // of the inner SetAnimation have to wait until the current one has reached every listener.
        if (e->animation().name == "loop") s.SetAnimation(0, "free", true);
    });
    // Watching begins only now, so the start of "start" is missing from the expected list.
    j.watch(s);
    s.SetAnimation(0, "loop", false);
    // The dropped entry is marked ended although it was not started, and the listeners hear
    // nothing of it: the list below has no "end free" at this point.
    EXPECT_TRUE(queued->ended());
    EXPECT_FALSE(queued->started());
    s.Update(0.5f);
    EXPECT_EQ(s.GetCurrent(0)->animation().name, "free");
    EXPECT_TRUE(s.GetCurrent(0)->loop);
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"interrupt start", "end start", "start loop", "loop:tick",
                                        "complete loop", "interrupt loop", "end loop", "start free"}));

    j.lines.clear();
    // Clearing ends the entry without interrupting it, as no other clip takes its place.
    s.ClearTracks();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"end free"}));
    EXPECT_EQ(s.GetCurrent(0), nullptr);
}

TEST(AnimationStateTest, UnknownNamesAndBadTracksChangeNothing) {
    AnimationState s(data());
    EXPECT_EQ(s.SetAnimation(0, "nope", true), nullptr);
    EXPECT_EQ(s.SetAnimation(-1, "loop", true), nullptr);
    EXPECT_EQ(s.AddAnimation(0, "nope", true, 0), nullptr);
    EXPECT_EQ(s.GetCurrent(0), nullptr);
    EXPECT_EQ(s.GetCurrent(5), nullptr);
    // There is nothing to compare here; updating after the refused calls simply has to return.
    s.Update(1);
}

TEST(AnimationStateTest, ComponentAdvancesWithTheEngineClockAndListsItsAnimations) {
    engine::Engine::reset();
    auto* anim = engine::GameObject::New("pf_bg(Clone)")->AddComponent<SkeletonAnimation>(data());
    // Name and speed are set after the component is added but before the first advance, which is
    // early enough for both to take effect.
    anim->AnimationName = "start";
    anim->timeScale = 2;
    std::vector<std::string> names;
    for (auto& a : anim->skeletonData()->animations())
        names.push_back(a.name);
    EXPECT_EQ(names, (std::vector<std::string>{"start", "loop", "free"}));
    int completes = 0;
    anim->state()->Complete.add([&](TrackEntry*) { ++completes; });
    engine::Engine::advance(0.25);
    EXPECT_EQ(completes, 0);
    // The clip lasts 1 s: 0.25 s of clock gives 0.5 s of clip, 0.51 s gives 1.02 s, just past the
    // end.
    engine::Engine::advance(0.26);  // 0.51 s at double speed
    EXPECT_EQ(completes, 1);
    engine::Engine::reset();
}

}  // namespace

TEST(SkeletonTemplateTest, ATemplateCarriesTheSkeletonWithItsAnimations) {
    engine::Engine::reset();
    std::string error;
    auto prefab = engine::ObjectTemplate::Parse(
        R"({"name": "pf_jackpot_startup", "components": [{"type": "skeleton.SkeletonAnimation",
            "animations": [{"name": "animation", "length": 2.5}], "AnimationName": "animation"}]})",
        "", &error);
    ASSERT_TRUE(prefab) << error;
    engine::GameObject* go = engine::Instantiate(*prefab);
    auto* sk = go->GetComponent<skeleton::SkeletonAnimation>();
    ASSERT_NE(sk, nullptr);
    ASSERT_NE(sk->skeletonData()->FindAnimation("animation"), nullptr);
    EXPECT_FLOAT_EQ(sk->skeletonData()->FindAnimation("animation")->duration, 2.5f);
    engine::Engine::step(0.1f);
    ASSERT_NE(sk->state()->GetCurrent(0), nullptr);  // AnimationName starts it
    engine::Engine::reset();
}

TEST(SkeletonTemplateTest, EventKeysOfATemplateAreToldAsTheClipPassesThem) {
    engine::Engine::reset();
    std::string error;
    auto prefab = engine::ObjectTemplate::Parse(
        R"({"name": "pf_SpinMultiplier", "components": [{"type": "skeleton.SkeletonAnimation",
            "animations": [{"name": "start", "length": 0.8, "events": [
                {"name": "late", "time": 0.6, "int": 3, "float": 1.5, "string": "x"},
                {"name": "add", "time": 0.4}]},
              {"name": "idle", "length": 1}]}]})",
        "", &error);
    ASSERT_TRUE(prefab) << error;
    auto* sk = engine::Instantiate(*prefab)->GetComponent<skeleton::SkeletonAnimation>();
    ASSERT_NE(sk, nullptr);
    EXPECT_TRUE(sk->skeletonData()->FindAnimation("idle")->events.empty());
    std::vector<std::string> told;
    // The keys stand in the template as "late", then "add", and are told by time. "add" leaves out
    // its values and gets 0, 0 and an empty text, which is why its line ends in a blank.
    sk->state()->Event.add([&](TrackEntry*, const Event& e) {
        told.push_back(e.name + " " + std::to_string(e.intValue) + " " + std::to_string(e.floatValue) + " " +
                       e.stringValue);
    });
    sk->state()->SetAnimation(0, "start", false);
    // The steps reach 0.3, 0.5 and 0.7, so "add" at 0.4 falls in the second and "late" at 0.6 in
    // the third.
    engine::Engine::step(0.3f);
    EXPECT_TRUE(told.empty());
    engine::Engine::step(0.2f);
    engine::Engine::step(0.2f);
    EXPECT_EQ(told, (std::vector<std::string>{"add 0 0.000000 ", "late 3 1.500000 x"}));
    engine::Engine::reset();
}

TEST(SkeletonTemplateTest, ABadAnimationListRefusesTheTemplate) {
    const std::vector<std::string> fields = {
        R"("animations": {"name": "a"})",
        R"("animations": [{"length": 1}])",
        R"("animations": [{"name": "a", "length": -1}])",
        R"("animations": [{"name": "a", "speed": 2}])",
        R"("animations": [{"name": "a", "length": 1, "events": {"name": "e", "time": 0}}])",
        R"("animations": [{"name": "a", "length": 1, "events": [{"time": 0.5}]}])",
        R"("animations": [{"name": "a", "length": 1, "events": [{"name": "e"}]}])",
        R"("animations": [{"name": "a", "length": 1, "events": [{"name": "e", "time": -0.1}]}])",
        R"("animations": [{"name": "a", "length": 1, "events": [{"name": "e", "time": 1.5}]}])",
        R"("animations": [{"name": "a", "length": 1, "events": [{"name": "e", "time": 0, "at": 1}]}])",
        R"("animations": [{"name": "a", "length": 1, "events": [{"name": "e", "time": 0, "int": 1.5}]}])",
    };
    // Each entry is set into an otherwise plain component. A refusal means both no template and
    // some error text; which text is not compared, so an entry with two faults would not show
    // which one was caught.
    for (const std::string& field : fields) {
        std::string error;
        auto prefab = engine::ObjectTemplate::Parse(
            R"({"components": [{"type": "skeleton.SkeletonAnimation", )" + field + "}]}", "", &error);
        EXPECT_FALSE(prefab) << field;
        EXPECT_FALSE(error.empty()) << field;
    }
}
