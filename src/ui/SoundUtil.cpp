/*
 * Plays the music track, the looped effect and one-shot effects, resolving package and item names
 * to cached clips. One file-local object holds the sources, switches, running fade and clip cache,
 * and the public static references are bound to its members. Calls that set the music volume
 * outright cancel a running fade first, since its tween would go on overwriting the new value.
 * Music playback needs setDefault to have made its source, while the looped effect makes its own
 * on first use. The hook in soundCtrl can claim a sound, and the default playback is then skipped.
 */
#include "ui/SoundUtil.h"

#include <map>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "tween/Tweens.h"
#include "uikit/Package.h"
#include "uikit/Root.h"

namespace {

// Replacing a playing track takes 2 + 3 = 5 seconds, as the fade-out runs to its end before the
// fade-in starts.
constexpr float kFadeOut = 2;  // before a new track, and for a missing track
constexpr float kFadeIn = 3;

struct Sound {
    engine::Ref<engine::AudioSource> bgaudio;
    engine::Ref<engine::AudioSource> loopeffectaudio;
    ISoundCtrl* soundCtrl = nullptr;
    tween::Tween tweenMgr;
    float fadeTarget = 0;     // the volume the running music change ends at
    bool loopWanted = false;  // the looped effect plays until stopLoopEffectSound
    bool canPlayBgSound = true;
    bool canPlaySound = true;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> clips;  // by item URL
};

// A reset assigns a fresh Sound into this same object, so the SoundUtil references bound to its
// members stay valid.
Sound sound;

// Registered at load, so state set before any other call still ends with the run (the sources
// went with their objects).
[[maybe_unused]] const bool resetsWithTheEngine = [] {
    engine::Engine::addFrameHook(engine::FramePhase::OnReset, [] { sound = Sound{}; });
    return true;
}();

engine::AudioSource* makeSource() {
    auto* src = uikit::Root::inst()->stageObject()->AddComponent<engine::AudioSource>();
    src->playOnAwake = false;
    src->bypassEffects = true;
    src->loop = true;
    return src;
}

float stageVolume() {
    return uikit::Root::inst()->soundVolume();
}

// Ends a running music change where it stands.
void cancelFade() {
    sound.tweenMgr.kill();
    sound.tweenMgr = tween::Tween();
}

// A fade of the music volume to `to`; `done` runs at its end.
tween::Tween fadeBg(float to, float seconds, tween::Callback done) {
    // Needs a live bgaudio: the source is dereferenced below, so callers check it first.
    engine::AudioSource* src = SoundUtil::bgaudio.get();
    return tween::to<float>([src] { return src->volume(); }, [src](float v) { src->setVolume(v); }, to,
                            seconds, tween::targetOf(*src))
        .onComplete(std::move(done));
}

}  // namespace

engine::Ref<engine::AudioSource>& SoundUtil::bgaudio = sound.bgaudio;
engine::Ref<engine::AudioSource>& SoundUtil::loopeffectaudio = sound.loopeffectaudio;
ISoundCtrl*& SoundUtil::soundCtrl = sound.soundCtrl;
tween::Tween& SoundUtil::tweenMgr = sound.tweenMgr;

bool SoundUtil::canPlayBgSound() {
    return sound.canPlayBgSound;
}

bool SoundUtil::canPlaySound() {
    return sound.canPlaySound;
}

std::shared_ptr<engine::AudioClip> SoundUtil::clipOf(const std::string& pkgName, const std::string& resName) {
    const uikit::PackageItem* item = uikit::Package::getSoundByURL("ui://" + pkgName + "/" + resName);
    if (!item) {
        // Every sound the client plays comes through here: a miss is missing content.
        engine::Debug::LogFault("SoundUtil: no sound '" + resName + "' in the package '" + pkgName + "'");
        return nullptr;
    }
    // A first request creates an empty slot. A cached clip whose length no longer matches the
    // item's duration is replaced, while holders of the old clip keep it.
    auto& slot = sound.clips[item->url()];
    if (!slot || slot->length() != item->duration)
        slot = engine::AudioClip::Create(item->name, item->duration);
    return slot;
}

bool SoundUtil::readSwitch(const std::string& key) {
    std::string v = engine::PlayerPrefs::GetString(key);
    // Anything but a stored "False" means on (a damaged value included).
    return !(v == "False" || v == "false");
}

void SoundUtil::writeSwitch(const std::string& key, bool on) {
    engine::PlayerPrefs::SetString(key, on ? "True" : "False");
    engine::PlayerPrefs::Save();
}

void SoundUtil::setDefault() {
    if (!bgaudio) bgaudio = makeSource();
    // Both setters write their switch back, so after this call the preferences hold explicit
    // values even where none was stored.
    setCanPlayBgSound(readSwitch(CANPLAYBGSOUND));
    setCanPlaySound(readSwitch(CANPLAYEFFECTSOUND));
}

void SoundUtil::setCanPlayBgSound(bool on) {
    sound.canPlayBgSound = on;
    if (!on && tweenMgr.isActive()) {
        // A change cut short ends where it was going, not mid-fade: switching on again plays at
        // that volume.
        cancelFade();
        if (bgaudio) bgaudio->setVolume(sound.fadeTarget);
    }
    if (bgaudio) {
        if (on)
            bgaudio->Play();
        else
            bgaudio->Stop();
    }
    writeSwitch(CANPLAYBGSOUND, on);
}

void SoundUtil::setCanPlaySound(bool on) {
    sound.canPlaySound = on;
    uikit::Root::inst()->setSoundEnabled(on);
    // loopWanted survives switching off, so switching on can start the loop again. The isPlaying
    // check keeps a repeated "on" from starting it over.
    if (loopeffectaudio) {
        if (!on)
            loopeffectaudio->Stop();
        else if (sound.loopWanted && !loopeffectaudio->isPlaying())
            loopeffectaudio->Play();
    }
    writeSwitch(CANPLAYEFFECTSOUND, on);
}

void SoundUtil::playBgSound(const std::string& pkgName, const std::string& resName, float volumeScale) {
    if (!bgaudio) return;
    auto clip = clipOf(pkgName, resName);
    if (!clip) {
        stopBgSound(kFadeOut, false);
        return;
    }
    std::string url = uikit::Package::getItemURL(pkgName, resName);
    if (!sound.canPlayBgSound) {
        // Silent, but switching the music on plays this track.
        bgaudio->setClip(clip);
        bgaudio->setVolume(volumeScale * stageVolume());
        return;
    }
    bgaudio->setClip(clip);
    cancelFade();
    // When the hook claims the track, no new fade starts here; the clip is already on the source
    // and the earlier fade is cancelled.
    if (soundCtrl && soundCtrl->onSoundPlay(bgaudio.get(), resName)) return;
    if (!bgaudio->isPlaying()) {
        startBg(url, volumeScale);
        return;
    }
    // This is the new track's volume although the first fade runs to 0, so bgTargetVolume and
    // switching off mid-change use the level the whole change ends at: scale 0.5 at stage volume
    // 0.8 gives 0.4.
    sound.fadeTarget = volumeScale * stageVolume();
    tweenMgr = fadeBg(0, kFadeOut, [url, volumeScale] {
        if (bgaudio) startBg(url, volumeScale);
    });
}

void SoundUtil::startBg(const std::string& url, float volumeScale) {
    bgaudio->Play();
    engine::Debug::Log("sound_url : " + url);
    bgaudio->setVolume(0);
    // The stage volume is read again, so a change made during the fade-out counts for the new
    // track.
    sound.fadeTarget = volumeScale * stageVolume();
    tweenMgr = fadeBg(sound.fadeTarget, kFadeIn, [] { tweenMgr = tween::Tween(); });
}

void SoundUtil::stopBgSound(float time, bool justQuiet) {
    cancelFade();
    if (!bgaudio) return;
    // Written this way round, the test also sends a negative or NaN time down the immediate path.
    if (!(time > 0)) {
        // At once the flag reads the other way round than for a fade: set, it stops.
        if (justQuiet)
            bgaudio->Stop();
        else
            bgaudio->setVolume(0);
        return;
    }
    sound.fadeTarget = 0;
    tweenMgr = fadeBg(0, time, [justQuiet] {
        tweenMgr = tween::Tween();
        // A quiet fade leaves the source playing at volume 0; only the other kind stops it.
        if (!justQuiet && bgaudio) bgaudio->Stop();
    });
}

bool SoundUtil::isPlayBgSound() {
    return bgaudio && bgaudio->isPlaying();
}

// value is a share of the stage volume, whereas resumeBgSound sets its volume as given: with the
// stage at 0.8, 0.5 becomes 0.4 here and stays 0.5 there.
void SoundUtil::setBgvolume(float value) {
    cancelFade();
    if (bgaudio) bgaudio->setVolume(stageVolume() * value);
}

void SoundUtil::resumeBgSound(float volume) {
    if (!bgaudio || !sound.canPlayBgSound) return;
    cancelFade();
    bgaudio->setVolume(volume);
    if (!bgaudio->isPlaying()) bgaudio->Play();
}

float SoundUtil::bgTargetVolume() {
    if (!bgaudio) return 0;
    return tweenMgr.isActive() ? sound.fadeTarget : bgaudio->volume();
}

void SoundUtil::pasueBgSound() {
    if (bgaudio) bgaudio->Pause();
}

void SoundUtil::unPasueBgSound() {
    if (bgaudio) bgaudio->UnPause();
}

float SoundUtil::playEffectSound(const std::string& pkgName, const std::string& resName,
                                 float soundVolumeScale) {
    auto clip = clipOf(pkgName, resName);
    float length = clip ? clip->length() : 0;
    if (!sound.canPlaySound) return length;
    // The hook is asked before the check for a missing clip, so it can be handed a null one.
    if (soundCtrl && soundCtrl->onSoundPlay(clip.get(), resName)) return length;
    if (!clip) return 0;
    float volume = soundVolumeScale;
    // The hook's volume replaces the caller's scale; the two are not multiplied.
    if (soundCtrl && soundCtrl->hasVolumeCtrl(resName)) volume = soundCtrl->getSoundVolume(resName);
    uikit::Root::inst()->playOneShotSound(uikit::Package::getItemURL(pkgName, resName), volume);
    return length;
}

void SoundUtil::stopEffectSound() {
    if (soundCtrl && soundCtrl->onSoundStop()) return;
    uikit::Root::inst()->stopOneShotSound();
}

void SoundUtil::playLoopEffectSound(const std::string& pkgName, const std::string& resName,
                                    float volumeScale) {
    // With effects off the request is dropped: neither the clip nor loopWanted changes, so
    // switching on later does not start this sound.
    if (!sound.canPlaySound) return;
    if (!loopeffectaudio) loopeffectaudio = makeSource();
    auto clip = clipOf(pkgName, resName);
    if (soundCtrl && soundCtrl->onSoundPlay(loopeffectaudio.get(), resName)) {
        sound.loopWanted = true;
        return;
    }
    if (!clip) return;
    loopeffectaudio->setVolume(volumeScale);
    loopeffectaudio->setClip(clip);
    loopeffectaudio->Play();
    sound.loopWanted = true;
}

void SoundUtil::stopLoopEffectSound() {
    sound.loopWanted = false;
    if (loopeffectaudio) loopeffectaudio->Stop();
}
