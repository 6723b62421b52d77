#pragma once

#include <memory>
#include <string>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Object.h"
#include "tween/Tween.h"
#include "ui/ISoundCtrl.h"

// The one way the client plays sound: one music track with fades when it changes,
// one looped effect and one-shot effects, all items of UI packages addressed by
// package and item name. The music and sound-effect switches belong to the player
// and are kept in the preferences ("True" / "False"; missing means on).
class SoundUtil {
public:
    static inline const std::string CANPLAYBGSOUND = "CANPLAYBGSOUND";
    static inline const std::string CANPLAYEFFECTSOUND = "CANPLAYEFFECTSOUND";

    // The run's state below lives in SoundUtil.cpp and goes with Engine::reset.

    // The music source (looping, bypassing effects) on the UI stage's object, made
    // by setDefault; the looped-effect source, made on first use.
    static engine::Ref<engine::AudioSource>& bgaudio;
    static engine::Ref<engine::AudioSource>& loopeffectaudio;
    // The sound hook of the open machine, or none.
    static ISoundCtrl*& soundCtrl;
    // The running music fade, or none.
    static tween::Tween& tweenMgr;

    // Makes the music source when missing and restores both switches from the preferences.
    static void setDefault();

    static bool canPlayBgSound();
    // On plays the music source's clip, off stops it (a fade under way jumps to the volume it
    // was going to); stored in the preferences.
    static void setCanPlayBgSound(bool on);
    static bool canPlaySound();
    // Switches the UI stage's sound too; off stops the looped effect and on plays it again unless
    // it was stopped meanwhile; stored in the preferences.
    static void setCanPlaySound(bool on);

    static void playBgSound(const std::string& pkgName, const std::string& resName, float volumeScale = 1);
    static void stopBgSound(float time = 0, bool justQuiet = false);
    static bool isPlayBgSound();
    static void setBgvolume(float value);
    // With music on: a running fade is cancelled and the music source plays its clip at volume
    // (after stopBgSound, the track as it was). Nothing with music off.
    static void resumeBgSound(float volume);
    // The volume the music is heading to: a running fade's end (a track change's new track
    // included), else the source's volume; 0 without a source.
    static float bgTargetVolume();
    static void pasueBgSound();
    static void unPasueBgSound();

    // The clip's length in seconds (0 without a clip), also when nothing plays.
    static float playEffectSound(const std::string& pkgName, const std::string& resName,
                                 float soundVolumeScale = 1);
    static void stopEffectSound();
    static void playLoopEffectSound(const std::string& pkgName, const std::string& resName,
                                    float volumeScale = 1);
    static void stopLoopEffectSound();

    // The clip of a package's sound item (one clip per item, so the same item is the
    // same clip); none when there is no such sound, which is logged in every build.
    static std::shared_ptr<engine::AudioClip> clipOf(const std::string& pkgName, const std::string& resName);

private:
    static void startBg(const std::string& url, float volumeScale);
    static bool readSwitch(const std::string& key);
    static void writeSwitch(const std::string& key, bool on);
};
