#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/AudioSource.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "tween/Shortcuts.h"
#include "tween/Tweens.h"
#include "uikit/Graph.h"
#include "uikit/Root.h"
#include "uikit/Timers.h"
#include "video/MediaPlayer.h"

namespace {

// Objects of every platform layer alive, and the process ends without a reset, as the app does
// when it is closed.
[[noreturn]] void endWithEverythingAlive() {
    engine::Engine::reset();
    auto* go = engine::GameObject::New("alive");
    go->AddComponent<engine::AudioSource>();
    go->AddComponent<engine::ParticleSystem>();
    go->AddComponent<engine::SphereCollider>();
    go->AddComponent<video::MediaPlayer>();
    engine::GameObject::New("child", go->transform());
    auto* g = uikit::create<uikit::Graph>();
    g->setNativeObject(engine::GameObject::New("native"));
    g->destroyNativeOnDispose = true;
    uikit::Root::inst()->addChild(g);
    uikit::create<uikit::Graph>();  // in no tree
    tween::fade(*g, 0.2f, 1.0f);
    int ticks = 0;
    uikit::Timers::add(1, 0, [&ticks] { ++ticks; });
    engine::Engine::step(1.0f / 60);
    std::exit(0);
}

// The sanitizer build catches what an unordered exit would touch after it was freed.
TEST(ProcessEnd, EndsCleanlyWithObjectsOfEveryLayerAlive) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endWithEverythingAlive(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
