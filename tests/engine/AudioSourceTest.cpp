/*
 * Drives AudioSource by stepping the engine with chosen frame lengths and reading back its
 * position, counters and one-shots. No sound is needed: a clip is just a name and a length, and
 * playback moves only when Engine::step runs. The steps are mostly quarters and halves of a
 * second, so they add up to clip ends exactly.
 */
#include <gtest/gtest.h>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Time.h"

using namespace engine;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::reset(); }
    void TearDown() override { Engine::reset(); }

    AudioSource* source(float clipLength, bool loop = false) {
        auto* src = GameObject::New("audio")->AddComponent<AudioSource>();
        // Turned off before any frame runs, so that playback starts only when a test asks for it.
        src->playOnAwake = false;
        src->setClip(AudioClip::Create("music", clipLength));
        src->loop = loop;
        return src;
    }
};

TEST_F(AudioSourceTest, ClipPlaysToItsEndOnUnscaledTimeThenStops) {
    auto* src = source(1.0f);
    Time::setTimeScale(0);  // sound ignores the time scale
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    Engine::step(0.25f);
    Engine::step(0.5f);
    EXPECT_FLOAT_EQ(src->time(), 0.75f);
    EXPECT_TRUE(src->isPlaying());
    // 0.25 + 0.5 + 0.25 reaches the length of 1.0 exactly: the end counts as finished, and the
    // position returns to 0.
    Engine::step(0.25f);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0);
    EXPECT_EQ(src->playCount(), 1);
}

TEST_F(AudioSourceTest, LoopWrapsAndCountsAndPauseHoldsThePosition) {
    auto* src = source(1.0f, true);
    src->Play();
    Engine::step(0.75f);
    // 0.75 + 0.5 = 1.25 runs past the 1.0 clip, so it goes on at 0.25 with one loop counted; the
    // overshoot is not lost.
    Engine::step(0.5f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0.25f);
    EXPECT_EQ(src->loopCount(), 1);

    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    // Time passing while paused must not move the position, so UnPause carries on from 0.25.
    Engine::step(0.5f);
    EXPECT_FLOAT_EQ(src->time(), 0.25f);
    src->UnPause();
    Engine::step(0.5f);
    EXPECT_FLOAT_EQ(src->time(), 0.75f);

    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0);
}

TEST_F(AudioSourceTest, NewClipWhilePlayingKeepsPlayingFromItsStart) {
    auto* src = source(2.0f);
    src->Play();
    Engine::step(0.5f);
    auto next = AudioClip::Create("next", 3.0f);
    // Swapping the clip during playback rewinds to 0 but doesn't stop; a null clip, further down,
    // does.
    src->setClip(next);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0);
    Engine::step(0.5f);
    EXPECT_EQ(src->clip(), next);
    EXPECT_FLOAT_EQ(src->time(), 0.5f);
    src->setClip(nullptr);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, VolumeIsClamped) {
    auto* src = source(1.0f);
    // Values outside 0 to 1 go to the nearer end. NaN needs its own rule, since it compares false
    // with both ends; it becomes 0, which is silence.
    for (auto [in, out] : {std::pair{-1.0f, 0.0f}, {0.4f, 0.4f}, {7.0f, 1.0f}, {NAN, 0.0f}}) {
        src->setVolume(in);
        EXPECT_FLOAT_EQ(src->volume(), out) << in;
    }
}

TEST_F(AudioSourceTest, OneShotsEndOnTheirOwnAndStopEndsThem) {
    auto* src = source(5.0f);
    src->PlayOneShot(AudioClip::Create("click", 0.5f), 0.3f);
    src->PlayOneShot(AudioClip::Create("coin", 1.0f));
    // Play() was never called: a running one-shot alone makes the source count as playing.
    EXPECT_TRUE(src->isPlaying());
    Engine::step(0.5f);
    // After 0.5 s the click has reached its length and is removed, while the 1.0 s coin has half
    // left.
    ASSERT_EQ(src->oneShots().size(), 1u);
    EXPECT_EQ(src->oneShots()[0].clip->name(), "coin");
    Engine::step(0.5f);
    EXPECT_FALSE(src->isPlaying());

    src->PlayOneShot(AudioClip::Create("coin", 1.0f));
    src->Stop();
    EXPECT_TRUE(src->oneShots().empty());
}

TEST_F(AudioSourceTest, PlayOnAwakeTakesAClipSetRightAfterTheSourceIsAdded) {
    auto* src = GameObject::New("bg")->AddComponent<AudioSource>();
    src->setClip(AudioClip::Create("bg", 10));
    EXPECT_FALSE(src->isPlaying());
    // Play-on-awake waits for the first frame, which gives the caller time to set the clip after
    // adding the component.
    Engine::step(0.25f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->playCount(), 1);
}

TEST_F(AudioSourceTest, DisablingStopsAndClipAtPointCleansUpAfterItself) {
    auto* src = source(5.0f);
    src->Play();
    src->setEnabled(false);
    EXPECT_FALSE(src->isPlaying());

    // The helper makes its own object and destroys it when the clip ends. Ref lets the test see
    // that, where a raw pointer would dangle.
    Ref<GameObject> go(AudioSource::PlayClipAtPoint(AudioClip::Create("hit", 0.5f), {1, 2, 3}));
    ASSERT_TRUE(go);
    EXPECT_EQ(go->name(), "One shot audio");
    EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 3));
    Engine::step(0.25f);
    EXPECT_TRUE(go);
    // 0.25 + 0.25 reaches the 0.5 s clip length, so the object goes in this frame.
    Engine::step(0.25f);
    EXPECT_FALSE(go);
    // With no clip there is nothing to play, and no object is made.
    EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, {}), nullptr);
}

}  // namespace
