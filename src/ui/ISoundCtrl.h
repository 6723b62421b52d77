#pragma once

#include <string>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

// A machine's hook into the client's sound: it may take over chosen sounds and
// set the volume of chosen one-shots. Installed in SoundUtil::soundCtrl while the
// machine is open.
class ISoundCtrl {
public:
    virtual ~ISoundCtrl() = default;
    // The hook sets the volume of the one-shot `name`.
    virtual bool hasVolumeCtrl(const std::string& name) = 0;
    virtual float getSoundVolume(const std::string& name) = 0;
    // True: the hook has taken over playing `name` on the music or looped-effect source.
    virtual bool onSoundPlay(engine::AudioSource* sound, const std::string& name) = 0;
    // True: the hook has taken over the one-shot `name` (clip may be none).
    virtual bool onSoundPlay(engine::AudioClip* sound, const std::string& name) = 0;
    // True: the hook has handled the stop of one-shots.
    virtual bool onSoundStop() = 0;
    virtual ISoundCtrl* getOtherProxy(const std::string& name) = 0;
};
