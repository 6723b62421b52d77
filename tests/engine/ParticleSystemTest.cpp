/*
 * Steps particle systems through playing, pausing, stopping and running out, and checks their
 * state after each step. Time moves only through Engine::step, with lengths such as 0.25 s that
 * floats hold exactly. A system goes on living after its emission ends, until the last particle's
 * lifetime is over.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ParticleSystem.h"

using namespace engine;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::reset(); }
    void TearDown() override { Engine::reset(); }

    // Switches playOnAwake off before the first frame, so that the system starts only when a test
    // calls Play().
    static ParticleSystem* system(GameObject* go, float duration, float lifetime, bool loop) {
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->duration = duration;
        ps->startLifetime = lifetime;
        ps->loop = loop;
        return ps;
    }
};

// After 0.75 s the system still emits. At 1.25 s emission is over, but a particle born at 1.0 s
// lives until 1.0 + 0.5 = 1.5 s.
TEST_F(ParticleSystemTest, OneShotBurstLivesItsDurationPlusTheParticlesLifetime) {
    auto* ps = system(GameObject::New("fx"), 1.0f, 0.5f, false);
    ps->Play();
    Engine::step(0.75f);
    EXPECT_TRUE(ps->isEmitting());
    Engine::step(0.5f);  // emission ended at 1.0 s
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->IsAlive());
    Engine::step(0.25f);  // 1.5 s: the last particle is gone
    EXPECT_TRUE(ps->isStopped());
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, StopLetsParticlesDieOrClearsThemAtOnce) {
    auto* ps = system(GameObject::New("fx"), 1.0f, 0.5f, true);
    ps->Play();
    // More than two durations of 1 s have passed, so only the loop can keep it emitting.
    Engine::step(2.25f);
    EXPECT_TRUE(ps->isEmitting());  // looping
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->IsAlive());
    Engine::step(0.5f);
    EXPECT_TRUE(ps->isStopped());

    ps->Play();
    Engine::step(0.25f);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->playCount(), 2);
}

TEST_F(ParticleSystemTest, PlayReachesChildSystemsAndPauseHoldsTime) {
    auto* root = GameObject::New("fx");
    auto* child = GameObject::New("spark", root->transform());
    auto* parent = system(root, 2.0f, 1.0f, false);
    auto* kid = system(child, 2.0f, 1.0f, false);
    parent->Play();
    EXPECT_TRUE(kid->isPlaying());
    Engine::step(0.5f);
    parent->Pause();
    EXPECT_TRUE(kid->isPaused());
    Engine::step(0.5f);
    EXPECT_FLOAT_EQ(kid->time(), 0.5f);
    // With false the call stays with this system, so the child remains paused.
    parent->Play(false);
    EXPECT_TRUE(kid->isPaused());
    EXPECT_TRUE(parent->isPlaying());
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsWithTheFirstFrameAndDisableClears) {
    auto* go = GameObject::New("fx");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->duration = 1;
    EXPECT_TRUE(ps->isStopped());
    Engine::step(0.25f);
    EXPECT_TRUE(ps->isPlaying());
    go->SetActive(false);
    EXPECT_TRUE(ps->isStopped());
}

}  // namespace
