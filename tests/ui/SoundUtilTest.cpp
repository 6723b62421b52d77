/*
 * Exercises background music, one-shot effects and the looped effect against simulated time: a
 * test makes a call, lets seconds pass, then reads the audio sources, the stage root's counters or
 * the stored preferences. Music runs on one source that exists only after setDefault, and a new
 * music call replaces a fade still under way. The sources, the switches and the hook are static,
 * so they outlast a single call and an engine reset has to clear them. A hook can claim a sound
 * before normal playback or set its volume.
 */
#include <functional>
#include <string>
#include <vector>

#include "EffectsFixture.h"
#include "engine/PlayerPrefs.h"
#include "ui/SoundUtil.h"

namespace {

class SoundUtilTest : public EffectsTest {
protected:
    // Needs setDefault to have run, because bgaudio is empty until then.
    engine::AudioSource& bg() { return *SoundUtil::bgaudio; }
    std::string clipName() { return bg().clip() ? bg().clip()->name() : "-"; }
};

// A machine's hook that takes over chosen sounds.
struct Hook : ISoundCtrl {
    std::vector<std::string> taken;  // names it plays itself
    std::vector<std::string> calls;
    float volume = 0.25f;
    bool stopHandled = false;
    // For this one name the hook's volume replaces the one the caller passed.
    bool hasVolumeCtrl(const std::string& n) override { return n == "mp3_click"; }
    float getSoundVolume(const std::string&) override { return volume; }
    bool onSoundPlay(engine::AudioSource*, const std::string& n) override {
        calls.push_back("source " + n);
        // True claims the sound, so normal playback must not start it; a name outside the list is
        // recorded and left to play as usual.
        return std::find(taken.begin(), taken.end(), n) != taken.end();
    }
    bool onSoundPlay(engine::AudioClip* c, const std::string& n) override {
        // The clip can be null, since the hook is asked even about a sound the package lacks; that
        // call is recorded as "none".
        calls.push_back(std::string(c ? "clip " : "none ") + n);
        return std::find(taken.begin(), taken.end(), n) != taken.end();
    }
    bool onSoundStop() override { return stopHandled; }
    ISoundCtrl* getOtherProxy(const std::string&) override { return nullptr; }
};

TEST_F(SoundUtilTest, AFirstStartHasBothSwitchesOnAndStoresThem) {
    SoundUtil::setDefault();
    EXPECT_TRUE(SoundUtil::canPlayBgSound());
    EXPECT_TRUE(SoundUtil::canPlaySound());
    EXPECT_EQ(engine::PlayerPrefs::GetString("CANPLAYBGSOUND"), "True");
    EXPECT_EQ(engine::PlayerPrefs::GetString("CANPLAYEFFECTSOUND"), "True");
    ASSERT_TRUE(SoundUtil::bgaudio);
    EXPECT_EQ(SoundUtil::bgaudio->gameObject(), root->stageObject());
    EXPECT_TRUE(bg().loop);
    EXPECT_TRUE(bg().bypassEffects);
}

TEST_F(SoundUtilTest, StoredSwitchesAreRestoredAtTheNextStart) {
    SoundUtil::setDefault();
    SoundUtil::setCanPlayBgSound(false);
    SoundUtil::setCanPlaySound(false);
    EXPECT_FALSE(root->soundEnabled());
    engine::Engine::reset();  // a new run reads the stored file
    // Reads the preferences from their file again, so the switches found below come from what was
    // stored.
    engine::PlayerPrefs::reload();
    SoundUtil::setDefault();
    EXPECT_FALSE(SoundUtil::canPlayBgSound());
    EXPECT_FALSE(SoundUtil::canPlaySound());
    // Fetched anew, because root was taken before the reset.
    EXPECT_FALSE(uikit::Root::inst()->soundEnabled());
}

TEST_F(SoundUtilTest, ANewRunStartsWithoutTheLastRunsSourcesHookFadeAndClips) {
    SoundUtil::setDefault();
    Hook hook;
    SoundUtil::soundCtrl = &hook;
    SoundUtil::playBgSound("Common", "mp3_bg", 1);
    SoundUtil::playLoopEffectSound("Common", "mp3_reel", 1);
    SoundUtil::setCanPlaySound(false);
    const auto clip = SoundUtil::clipOf("Common", "mp3_bg");
    // These two checks make sure that a fade and a loop source exist before the reset; otherwise
    // finding none afterwards would prove nothing.
    ASSERT_TRUE(SoundUtil::tweenMgr);
    ASSERT_TRUE(SoundUtil::loopeffectaudio);
    engine::Engine::reset();
    EXPECT_FALSE(SoundUtil::bgaudio);
    EXPECT_FALSE(SoundUtil::loopeffectaudio);
    EXPECT_EQ(SoundUtil::soundCtrl, nullptr);
    EXPECT_FALSE(SoundUtil::tweenMgr);
    EXPECT_TRUE(SoundUtil::canPlaySound());
    EXPECT_TRUE(SoundUtil::canPlayBgSound());
    // The package is added again after the reset so that the clip can be looked up in the new run.
    ASSERT_NE(uikit::Package::addPackageFromBytes(kCommonXml, "Common.xml"), nullptr);
    EXPECT_NE(SoundUtil::clipOf("Common", "mp3_bg"), clip) << "the clips of the last run are dropped";
}

TEST_F(SoundUtilTest, WithMusicOffANewTrackWaitsSilentlyUntilMusicIsSwitchedOn) {
    SoundUtil::setDefault();
    SoundUtil::setCanPlayBgSound(false);
    root->setSoundVolume(0.8f);
    // The clip is set even while music is off, which gives the switch a track to start later. Its
    // volume is the requested 0.5 times the stage's 0.8, so 0.4.
    SoundUtil::playBgSound("Common", "mp3_bg", 0.5f);
    EXPECT_EQ(clipName(), "mp3_bg");
    EXPECT_FALSE(SoundUtil::isPlayBgSound());
    EXPECT_FLOAT_EQ(bg().volume(), 0.4f);
    SoundUtil::setCanPlayBgSound(true);
    EXPECT_TRUE(SoundUtil::isPlayBgSound());
    EXPECT_EQ(clipName(), "mp3_bg");
}

TEST_F(SoundUtilTest, ChangingTrackFadesOutOverTwoSecondsThenInOverThree) {
    SoundUtil::setDefault();
    SoundUtil::playBgSound("Common", "mp3_bg", 1);
    EXPECT_TRUE(SoundUtil::isPlayBgSound());
    EXPECT_FLOAT_EQ(bg().volume(), 0);
    // Just past the three-second fade-in, with 0.05 s to spare for the last step.
    seconds(3.05);
    EXPECT_FLOAT_EQ(bg().volume(), 1);
    EXPECT_FALSE(SoundUtil::tweenMgr.isActive());
    EXPECT_TRUE(logged("sound_url : ui://e0ff0001s0"));

    SoundUtil::playBgSound("Common", "mp3_bg2", 0.5f);
    // The clip's name changes at the call, but the source is not started again until the fade-out
    // ends, so the play count is still 1.
    EXPECT_EQ(clipName(), "mp3_bg2");
    EXPECT_EQ(bg().playCount(), 1);
    seconds(1);
    EXPECT_GT(bg().volume(), 0);
    EXPECT_LT(bg().volume(), 1);
    seconds(1.02);  // the fade-out ended: the new track starts from silence
    EXPECT_EQ(bg().playCount(), 2);
    EXPECT_LT(bg().volume(), 0.05f);
    // The new track began about 2 s after the call, so by now its three-second fade-in is over and
    // the volume is the requested 0.5.
    seconds(3.02);
    EXPECT_FLOAT_EQ(bg().volume(), 0.5f);
    EXPECT_TRUE(SoundUtil::isPlayBgSound());
}

// Switched off mid-fade, the music ends where the fade was going, so switching it on again
// plays at that volume rather than at wherever the fade stopped.
TEST_F(SoundUtilTest, MusicSwitchedOffDuringAFadeComesBackAtTheFadesTarget) {
    struct Case {
        const char* what;
        std::function<void()> startFade;
        const char* clip;
        // Expected after switching on again: the requested volume times the stage's 0.8, for
        // example 0.7 gives 0.56 and 0.5 gives 0.4. The quiet fade heads for 0.
        float volume;
    };
    const std::vector<Case> cases{
        {"fade-in",
         [this] {
             bg().Stop();  // a stopped source starts the new track at once, fading in
             SoundUtil::playBgSound("Common", "mp3_bg2", 0.7f);
         },
         "mp3_bg2", 0.56f},
        {"track change", [] { SoundUtil::playBgSound("Common", "mp3_bg2", 0.5f); }, "mp3_bg2", 0.4f},
        {"quiet fade", [] { SoundUtil::stopBgSound(3, true); }, "mp3_bg", 0},
    };
    SoundUtil::setDefault();
    root->setSoundVolume(0.8f);
    for (const Case& c : cases) {
        // Puts each case at the same start: music on, the source stopped so that the track starts
        // at once, and its fade-in finished.
        SoundUtil::setCanPlayBgSound(true);
        bg().Stop();
        SoundUtil::playBgSound("Common", "mp3_bg", 1);
        seconds(3.05);
        c.startFade();
        // Falls inside each of the fades under test, the shortest of which lasts 2 s.
        seconds(0.7);
        SoundUtil::setCanPlayBgSound(false);
        EXPECT_FALSE(SoundUtil::isPlayBgSound()) << c.what;
        // Longer than any of these fades, so one that survived the switch would have ended by now
        // and restarted the music or moved its volume.
        seconds(4);
        SoundUtil::setCanPlayBgSound(true);
        EXPECT_TRUE(SoundUtil::isPlayBgSound()) << c.what;
        EXPECT_EQ(clipName(), c.clip) << c.what;
        EXPECT_FLOAT_EQ(bg().volume(), c.volume) << c.what;
        seconds(4);
        EXPECT_FLOAT_EQ(bg().volume(), c.volume) << c.what << ": nothing fades afterwards";
    }
}

TEST_F(SoundUtilTest, StoppingAtOnceOrWithAFadeReadsTheQuietFlagAsDocumented) {
    struct Case {
        float time;
        bool justQuiet, playing;
        float volume;
    };
    SoundUtil::setDefault();
    // The flag works in opposite ways with and without a fade. At time 0, false keeps the source
    // playing at volume 0, while true stops it and leaves the volume at 1. With a fade, true ends
    // in silent playback and false stops the source at volume 0.
    for (const Case& c : std::vector<Case>{
             {0, false, true, 0}, {0, true, false, 1}, {3, true, true, 0}, {2, false, false, 0}}) {
        bg().Stop();
        SoundUtil::playBgSound("Common", "mp3_bg", 1);
        seconds(3.05);
        SoundUtil::stopBgSound(c.time, c.justQuiet);
        seconds(c.time + 0.05);
        EXPECT_EQ(SoundUtil::isPlayBgSound(), c.playing) << c.time << " " << c.justQuiet;
        EXPECT_FLOAT_EQ(bg().volume(), c.volume) << c.time << " " << c.justQuiet;
    }
}

TEST_F(SoundUtilTest, AMissingTrackFadesTheMusicOutAndStopsIt) {
    SoundUtil::setDefault();
    SoundUtil::playBgSound("Common", "mp3_bg", 1);
    seconds(3.05);
    SoundUtil::playBgSound("Common", "no_such_track", 1);
    // Halfway through the two-second fade-out the old music must still play; only once the fade
    // has ended, at 2.05 s, is it stopped.
    seconds(1);
    EXPECT_TRUE(SoundUtil::isPlayBgSound());
    seconds(1.05);
    EXPECT_FALSE(SoundUtil::isPlayBgSound());
}

TEST_F(SoundUtilTest, MusicCallsBeforeSetDefaultDoNothing) {
    // No music source exists yet, so these calls must return without creating one.
    SoundUtil::playBgSound("Common", "mp3_bg", 1);
    SoundUtil::stopBgSound(1, false);
    SoundUtil::setBgvolume(0.3f);
    SoundUtil::pasueBgSound();
    EXPECT_FALSE(SoundUtil::bgaudio);
    EXPECT_FALSE(SoundUtil::isPlayBgSound());
}

TEST_F(SoundUtilTest, PauseVolumeAndFadesAreOneAtATime) {
    SoundUtil::setDefault();
    root->setSoundVolume(0.5f);
    SoundUtil::playBgSound("Common", "mp3_bg", 1);
    seconds(1);
    SoundUtil::setBgvolume(0.6f);  // kills the fade-in
    // Past the point where the three-second fade-in would have reached full volume, so 0.6 times
    // the stage's 0.5, or 0.3, shows that the fade is gone.
    seconds(3);
    EXPECT_FLOAT_EQ(bg().volume(), 0.3f);
    SoundUtil::pasueBgSound();
    EXPECT_FALSE(SoundUtil::isPlayBgSound());
    SoundUtil::unPasueBgSound();
    EXPECT_TRUE(SoundUtil::isPlayBgSound());
}

TEST_F(SoundUtilTest, EffectsReturnTheirLengthEvenWhenSwitchedOff) {
    SoundUtil::setDefault();
    root->setSoundVolume(0.5f);
    // The return value is the clip's length of 0.25 s and has nothing to do with volume; what is
    // played gets 0.8 times the stage's 0.5. A missing sound returns 0.
    EXPECT_FLOAT_EQ(SoundUtil::playEffectSound("Common", "mp3_click", 0.8f), 0.25f);
    ASSERT_TRUE(root->lastPlayedSound());
    EXPECT_EQ(root->lastPlayedSound()->name, "mp3_click");
    EXPECT_FLOAT_EQ(root->lastPlayedSound()->volume, 0.8f * 0.5f);
    EXPECT_FLOAT_EQ(SoundUtil::playEffectSound("Common", "nothing"), 0);

    SoundUtil::setCanPlaySound(false);
    int played = root->playedSoundCount();
    // With effects off the length is still returned, so a caller that times something by it keeps
    // its timing, but the play count stays as it was.
    EXPECT_FLOAT_EQ(SoundUtil::playEffectSound("Common", "freecoinsloop2"), 2.5f);
    EXPECT_EQ(root->playedSoundCount(), played);
}

TEST_F(SoundUtilTest, AMachineHookTakesOverOrSetsTheVolume) {
    SoundUtil::setDefault();
    Hook hook;
    hook.taken = {"mp3_win", "mp3_reel", "mp3_bg"};
    SoundUtil::soundCtrl = &hook;
    int played = root->playedSoundCount();
    EXPECT_FLOAT_EQ(SoundUtil::playEffectSound("Common", "mp3_win"),
                    0);  // taken, though the package lacks it
    EXPECT_EQ(root->playedSoundCount(), played);
    SoundUtil::playEffectSound("Common", "mp3_click", 1);
    EXPECT_FLOAT_EQ(root->lastPlayedSound()->volume, 0.25f);  // the hook's volume

    SoundUtil::playLoopEffectSound("Common", "mp3_reel", 0.7f);
    ASSERT_TRUE(SoundUtil::loopeffectaudio);
    // The source is created before the hook is asked, so it exists although the claimed loop was
    // not started on it.
    EXPECT_FALSE(SoundUtil::loopeffectaudio->isPlaying());
    SoundUtil::playBgSound("Common", "mp3_bg", 1);
    EXPECT_FALSE(SoundUtil::isPlayBgSound());
    // One-shot effects reach the hook with a clip, loops and music with a source. The click is
    // listed too, as an unclaimed sound is also offered.
    EXPECT_EQ(hook.calls, (std::vector<std::string>{"none mp3_win", "clip mp3_click", "source mp3_reel",
                                                    "source mp3_bg"}));

    int stops = root->stopSoundCount();
    // A hook that reports the stop as handled keeps the stage's own stop from being called;
    // without a hook the count rises by one.
    hook.stopHandled = true;
    SoundUtil::stopEffectSound();
    EXPECT_EQ(root->stopSoundCount(), stops);
    SoundUtil::soundCtrl = nullptr;
    SoundUtil::stopEffectSound();
    EXPECT_EQ(root->stopSoundCount(), stops + 1);
}

TEST_F(SoundUtilTest, TheLoopedEffectTakesItsOwnVolumeAndObeysTheSwitch) {
    SoundUtil::setDefault();
    root->setSoundVolume(0.5f);
    SoundUtil::playLoopEffectSound("Common", "mp3_reel", 0.7f);
    engine::AudioSource* loop = SoundUtil::loopeffectaudio.get();
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_TRUE(loop->loop);
    EXPECT_FLOAT_EQ(loop->volume(), 0.7f);  // not scaled by the stage volume
    // The loop flag must keep it playing as time passes, until it is stopped by name of its own
    // call.
    seconds(2.5);
    EXPECT_TRUE(loop->isPlaying());
    SoundUtil::stopLoopEffectSound();
    EXPECT_FALSE(loop->isPlaying());

    SoundUtil::setCanPlaySound(false);
    SoundUtil::playLoopEffectSound("Common", "mp3_reel", 1);
    EXPECT_FALSE(loop->isPlaying());
}

// Switching effects off silences a loop that plays; it comes back with the switch unless the
// loop was stopped meanwhile.
TEST_F(SoundUtilTest, TheLoopedEffectStopsWithTheSwitchAndComesBackIfStillWanted) {
    SoundUtil::setDefault();
    SoundUtil::playLoopEffectSound("Common", "mp3_reel", 0.7f);
    engine::AudioSource* loop = SoundUtil::loopeffectaudio.get();
    ASSERT_NE(loop, nullptr);
    SoundUtil::setCanPlaySound(false);
    EXPECT_FALSE(loop->isPlaying());
    // The switch alone brings the loop back, with its own 0.7 volume, because it was silenced and
    // not stopped by a caller.
    SoundUtil::setCanPlaySound(true);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_FLOAT_EQ(loop->volume(), 0.7f);

    SoundUtil::setCanPlaySound(false);
    SoundUtil::stopLoopEffectSound();  // the reels stopped while effects were off
    SoundUtil::setCanPlaySound(true);
    // The stop call counts even while the loop is silent: it withdraws the request, so the switch
    // has nothing to bring back.
    EXPECT_FALSE(loop->isPlaying());
}

}  // namespace
