/*
 * Tests how an animator keeps time, by stepping frames of a chosen length and reading back the
 * current state's name and normalized time, which is the time played divided by the state's
 * length. Most tests use the fixture's animator with its four states, where the first one listed
 * plays from the start and Play switches to or restarts a state. The last two go through JSON
 * templates, one that is accepted and a table of those that are refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/ObjectTemplate.h"

using namespace engine;

namespace {

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::reset();
        Application::setDebugBuild(true);
        Debug::setSink([this](LogType, std::string_view line) { logs.emplace_back(line); });
    }
    void TearDown() override {
        // The sink writes into this fixture's logs, so it is removed before the reset and before
        // the fixture goes.
        Debug::setSink({});
        Engine::reset();
    }

    // Each state is a name, a length in seconds and a loop flag. The lengths differ so that the
    // same step gives different normalized times, and flash has length 0 because its normalized
    // time cannot be found by dividing.
    static Animator* animator() {
        auto* a = GameObject::New("fx")->AddComponent<Animator>();
        a->setStates(
            {{"start", 0.5f, false}, {"loop", 1.0f, true}, {"end", 0.25f, false}, {"flash", 0, false}});
        return a;
    }

    std::vector<std::string> logs;
};

TEST_F(AnimatorTest, TheEntryStatePlaysAndRunsOutOnTheScaledClock) {
    Animator* a = animator();
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("start"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0);
    EXPECT_FALSE(info.loop);
    EXPECT_FLOAT_EQ(info.length, 0.5f);

    Engine::step(0.25f);
    // 0.25 s of 0.5 s played.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    Engine::step(0.25f);
    EXPECT_GE(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);  // ran out, still the same state
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("start"));

    Time::setTimeScale(0.5f);
    a->Play("end");
    Engine::step(0.25f);  // 0.125 s of game time
    // 0.125 s of the 0.25 s of "end". On an unscaled clock this would read 1.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, PlayRestartsAStateAndLoopsCountRounds) {
    Animator* a = animator();
    a->Play("loop");
    Engine::step(0.5f);
    Engine::step(2.0f);
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.loop);
    // 0.5 s and 2 s in a state of one second make 2.5 rounds; for a loop the value counts on and
    // does not wrap at 1.
    EXPECT_FLOAT_EQ(info.normalizedTime, 2.5f);

    // Playing the state that is already current starts it again from zero.
    a->Play("loop");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    a->Play("flash");  // no length: over at once
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1);
}

TEST_F(AnimatorTest, AnUnknownStateOrLayerChangesNothing) {
    Animator* a = animator();
    a->Play("loop");
    Engine::step(0.25f);
    // The refused call leaves both the state and its 0.25 s untouched and logs one line with the
    // unknown name.
    a->Play("nope");
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("loop"));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("nope"), std::string::npos);
    // These states live on layer 0; another layer answers with an empty name.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).name.empty());

    // An animator that was given no states also answers with an empty name, and stepping it leaves
    // its time at zero.
    auto* bare = GameObject::New("bare")->AddComponent<Animator>();
    EXPECT_TRUE(bare->GetCurrentAnimatorStateInfo(0).name.empty());
    Engine::step(0.25f);
    EXPECT_FLOAT_EQ(bare->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

TEST_F(AnimatorTest, AnInactiveObjectHoldsItsTime) {
    Animator* a = animator();
    a->gameObject()->SetActive(false);
    Engine::step(0.25f);
    // The step would have brought "start" to 0.5 had the object been active.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

TEST_F(AnimatorTest, ATemplateDeclaresTheStatesOfAChild) {
    std::string error;
    // The animator sits on a child, so the test has to find it below the root of the instance. The
    // second state leaves out its length to show the default.
    auto prefab = ObjectTemplate::Parse(R"({"name": "pf_YouWin", "children": [{"name": "Scale_mesh_Win",
        "components": [{"type": "engine.Animator", "states": [
            {"name": "am_WIN_2D_start", "length": 0.5, "loop": false},
            {"name": "am_WIN_2D_loop", "loop": true}]}]}]})",
                                        "", &error);
    ASSERT_TRUE(prefab) << error;
    GameObject* go = Instantiate(*prefab);
    auto* a = go->transform()->Find("Scale_mesh_Win")->gameObject()->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    // Stops the test here if the list is shorter, since the next lines index its second element.
    ASSERT_EQ(a->states().size(), 2u);
    EXPECT_FLOAT_EQ(a->states()[1].length, 1.0f);  // left out: one second
    EXPECT_TRUE(a->states()[1].loop);
    Engine::step(0.25f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("am_WIN_2D_start"));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, ABadStatesFieldRefusesTheTemplate) {
    // Each row holds one faulty field and a piece of the expected message. Names must be present,
    // not empty and unique, lengths must not be negative, and unknown keys are refused and not
    // ignored, so a misspelt one such as "state" is reported.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("states": {"name": "a"})", "not a list"},
        {R"("states": ["a"])", "not a JSON object"},
        {R"("states": [{"length": 1}])", "no name"},
        {R"("states": [{"name": ""}])", "no name"},
        {R"("states": [{"name": "a", "length": "1"}])", "\"length\" is not a number"},
        {R"("states": [{"name": "a", "length": -1}])", "0 or more"},
        {R"("states": [{"name": "a", "loop": 1}])", "\"loop\" is not true or false"},
        {R"("states": [{"name": "a", "speed": 2}])", "unknown key \"speed\""},
        {R"("states": [{"name": "a"}, {"name": "a"}])", "named twice"},
        {R"("state": [])", "no field \"state\""},
    };
    for (const auto& [field, reason] : cases) {
        std::string error;
        // The field is set into a template that is otherwise valid, so it is the one possible
        // cause of the refusal.
        auto prefab = ObjectTemplate::Parse(R"({"components": [{"type": "engine.Animator", )" + field + "}]}",
                                            "x", &error);
        EXPECT_FALSE(prefab) << field;
        EXPECT_NE(error.find(reason), std::string::npos) << field << ": " << error;
    }
}

}  // namespace
