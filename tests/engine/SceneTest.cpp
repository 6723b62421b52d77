/*
 * Checks scene loading, both immediate and asynchronous: which objects live through a switch and
 * when in a frame the switch takes place. The fixture resets the engine and registers two scenes
 * that each build one root object, so looking up HallRoot or GameRoot tells which scene is there.
 * The tests load one scene, add or mark objects, load the other and look objects up by name.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;

namespace {

struct Marker : Behaviour {
    int* destroyed = nullptr;
    void OnDestroy() override {
        if (destroyed) ++*destroyed;
    }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::reset();
        Engine::registerScene("hall", [] { GameObject::New("HallRoot"); });
        Engine::registerScene("game", [] { GameObject::New("GameRoot"); });
    }
    void TearDown() override { Engine::reset(); }
};

TEST_F(SceneTest, LoadKeepsOnlyMarkedObjects) {
    int destroyed = 0;
    ASSERT_TRUE(Engine::LoadScene("hall"));
    auto* keep = GameObject::New("(singleton)Manager");
    keep->markDontDestroyOnLoad();
    // Child hangs under HallRoot and must go with it; the counter shows that OnDestroy ran exactly
    // once before LoadScene returned.
    auto* child = GameObject::New("Child", GameObject::Find("HallRoot")->transform());
    child->AddComponent<Marker>()->destroyed = &destroyed;
    Engine::LoadScene("game");
    EXPECT_EQ(Engine::activeSceneName(), "game");
    EXPECT_EQ(GameObject::Find("HallRoot"), nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_NE(GameObject::Find("GameRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("(singleton)Manager"), keep);
}

TEST_F(SceneTest, MarkingAChildMovesItToTheRoot) {
    Engine::LoadScene("hall");
    auto* child = GameObject::New("Kept", GameObject::Find("HallRoot")->transform());
    // A kept object cannot stay below a parent that the next load destroys, so marking detaches it
    // from HallRoot.
    child->markDontDestroyOnLoad();
    EXPECT_EQ(child->transform()->parent(), nullptr);
    Engine::LoadScene("game");
    EXPECT_EQ(GameObject::Find("Kept"), child);
}

TEST_F(SceneTest, LoadInsideAFrameHappensAtItsEnd) {
    // Static because a member function of a local class cannot use the enclosing function's
    // automatic variables. It is cleared by assignment, as the initial value would not come back
    // if the test ran twice.
    static bool sawHall;
    sawHall = false;
    struct Switcher : Behaviour {
        void Update() override {
            Engine::LoadScene("game");
            // Read right after the call: the old scene is still there because a load asked for
            // within a frame waits for the frame's end.
            sawHall = GameObject::Find("HallRoot") != nullptr;
        }
    };
    Engine::LoadScene("hall");
    GameObject::New("S", GameObject::Find("HallRoot")->transform())->AddComponent<Switcher>();
    Engine::step();
    EXPECT_TRUE(sawHall);
    EXPECT_EQ(Engine::activeSceneName(), "game");
    EXPECT_EQ(GameObject::Find("HallRoot"), nullptr);
}

TEST_F(SceneTest, AsyncLoadReportsProgressAndCanHold) {
    auto op = Engine::LoadSceneAsync("game");
    ASSERT_TRUE(op);
    int completions = 0;
    op->completed = [&](AsyncOperation&) { ++completions; };
    // With activation held, progress climbs to 0.9 and stops there with the scene unbuilt. Once it
    // is allowed, a single step builds the scene and calls completed once.
    op->allowSceneActivation = false;
    float last = -1;
    for (int i = 0; i < 5; ++i) {
        Engine::step();
        EXPECT_GE(op->progress, last);
        last = op->progress;
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(GameObject::Find("GameRoot"), nullptr);
    op->allowSceneActivation = true;
    Engine::step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_NE(GameObject::Find("GameRoot"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsRefused) {
    EXPECT_FALSE(Engine::LoadScene("nope"));
    EXPECT_EQ(Engine::LoadSceneAsync("nope"), nullptr);
}

}  // namespace
