/*
 * Exercises falling bodies, collision callbacks, ray casts, camera mapping, mouse buttons and
 * messages with small scenes built in code. Physics moves in fixed steps whatever the frame
 * length, so the expected numbers can be worked out by hand. Input is fed in between frames and
 * read by a behaviour during them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/MessageReceiver.h"
#include "engine/MouseInput.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"
#include "engine/Screen.h"
#include "engine/Time.h"

using namespace engine;

namespace {

struct Catcher : Behaviour, CollisionReceiver {
    std::vector<std::string> hits;
    void OnCollisionEnter(const Collision& c) override {
        hits.push_back(c.contacts[0].thisCollider->name() + " hit " + c.contacts[0].otherCollider->name());
        // The object that was hit is destroyed from inside the callback, so the engine must cope
        // with a body going away while collisions are being reported.
        Engine::Destroy(c.gameObject);
    }
};

struct Cuttable : Behaviour, MessageReceiver {
    int cuts = 0;
    bool OnMessage(std::string_view m) override {
        // Returning false marks the message as not handled, so it does not add to the count that
        // SendMessage returns.
        if (m != "OnCut") return false;
        ++cuts;
        return true;
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::reset();
        // The camera test depends on this size: its centre pixel is (683, 384) and its aspect 1366
        // / 768.
        Screen::SetResolution(1366, 768);
    }
    void TearDown() override { Engine::reset(); }

    static GameObject* ball(const char* name, Vector3 at, float radius = 0.5f) {
        auto* go = GameObject::New(name);
        go->transform()->setPosition(at);
        go->AddComponent<SphereCollider>()->radius = radius;
        return go;
    }
};

TEST_F(PhysicsTest, BodiesFallInFixedStepsAndACatcherHearsEachHitOnce) {
    auto* floor = GameObject::New("catcher");
    floor->transform()->setPosition({0, -5, 0});
    floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
    auto* catcher = floor->AddComponent<Catcher>();

    auto* fruit = ball("apple", {0, 0, 0});
    auto* rb = fruit->AddComponent<Rigidbody>();
    rb->velocity = {0, 2, 0};
    Ref<GameObject> alive(fruit);

    Engine::step(0.02f);  // exactly one fixed step
    // Gravity changes the velocity first, 2 - 9.81 * 0.02 = 1.8038, and the new velocity then
    // moves the body: 1.8038 * 0.02 = 0.036076.
    EXPECT_FLOAT_EQ(rb->velocity.y, 2 - 9.81f * 0.02f);
    EXPECT_FLOAT_EQ(fruit->transform()->position().y, (2 - 9.81f * 0.02f) * 0.02f);

    // At most 300 frames of 1/60 s, or 5 s, so a missed collision fails the test instead of
    // looping forever.
    for (int i = 0; i < 300 && alive; ++i)
        Engine::step(1.0f / 60);
    EXPECT_FALSE(alive);
    EXPECT_EQ(catcher->hits, (std::vector<std::string>{"catcher hit apple"}));
}

// Distance is measured to the surface: from z = -10 to the near ball at 2 - 0.5 = 1.5 makes 11.5.
// The ball at x = 5 is off the ray, and a limit of 5 ends at z = -5, before either of the others.
TEST_F(PhysicsTest, RaysMeetCollidersNearestFirst) {
    ball("far", {0, 0, 10});
    ball("near", {0, 0, 2});
    ball("aside", {5, 0, 5});
    auto hits = Physics::RaycastAll({{0, 0, -10}, {0, 0, 1}});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->name(), "near");
    EXPECT_FLOAT_EQ(hits[0].distance, 11.5f);
    EXPECT_EQ(hits[1].collider->name(), "far");
    EXPECT_TRUE(Physics::RaycastAll({{0, 0, -10}, {0, 0, 1}}, 5).empty());
}

TEST_F(PhysicsTest, CameraMapsScreenPixelsToWorldAndBack) {
    auto* go = GameObject::New("Main Camera");
    go->transform()->setPosition({0, 0, -10});
    auto* cam = go->AddComponent<Camera>();
    cam->isMainCamera = true;
    EXPECT_EQ(Camera::main(), cam);
    // The z of a screen point is the distance in front of the camera, so 10 from a camera at z =
    // -10 lands on z = 0.
    Vector3 centre = cam->ScreenToWorldPoint({683, 384, 10});
    EXPECT_FLOAT_EQ(centre.x, 0);
    EXPECT_FLOAT_EQ(centre.y, 0);
    EXPECT_FLOAT_EQ(centre.z, 0);
    Vector3 top = cam->ScreenToWorldPoint({1366, 768, 0});
    // The view reaches 5 units up from the centre and, by the aspect, 5 * 1366 / 768, about 8.89,
    // to the side.
    EXPECT_FLOAT_EQ(top.y, 5);
    EXPECT_NEAR(top.x, 5 * 1366.0f / 768, 1e-4);
    Vector3 back = cam->WorldToScreenPoint({1, -2, 3});
    Vector3 again = cam->ScreenToWorldPoint(back);
    EXPECT_NEAR(again.x, 1, 1e-4);
    EXPECT_NEAR(again.y, -2, 1e-4);
    EXPECT_NEAR(again.z, 3, 1e-4);
}

// Each Update records one string of flags. The press frame reads as down and held together, the
// next as held only, and the release frame as up without held.
TEST_F(PhysicsTest, PointerPressIsDownForOneFrameAndHeldUntilRelease) {
    struct Probe : Behaviour {
        std::vector<std::string> seen;
        void Update() override {
            seen.push_back(std::string(MouseInput::GetMouseButtonDown(0) ? "down" : "") +
                           (MouseInput::GetMouseButton(0) ? "held" : "") +
                           (MouseInput::GetMouseButtonUp(0) ? "up" : ""));
        }
    };
    auto* probe = GameObject::New("p")->AddComponent<Probe>();
    MouseInput::press(0, {10, 20, 0});
    Engine::step();
    EXPECT_EQ(MouseInput::mousePosition(), Vector3(10, 20, 0));
    Engine::step();
    MouseInput::release(0);
    Engine::step();
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"downheld", "held", "up"}));
}

TEST_F(PhysicsTest, MessagesReachEveryReceiverAndNeedNone) {
    auto* go = GameObject::New("fruit");
    auto* a = go->AddComponent<Cuttable>();
    auto* b = go->AddComponent<Cuttable>();
    // The result counts the receivers that handled the message. No receiver, or a null target,
    // gives 0.
    EXPECT_EQ(SendMessage(go, "OnCut", SendMessageOptions::DontRequireReceiver), 2);
    EXPECT_EQ(a->cuts + b->cuts, 2);
    EXPECT_EQ(SendMessage(GameObject::New("rock"), "OnCut", SendMessageOptions::DontRequireReceiver), 0);
    EXPECT_EQ(SendMessage(nullptr, "OnCut"), 0);
}

}  // namespace
