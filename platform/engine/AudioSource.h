#pragma once

#include <memory>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Behaviour.h"
#include "engine/MathTypes.h"

namespace engine {

class GameObject;

// A sound source on an object: one clip with position, looping and volume, plus
// one-shot voices. No sound device is used; the playback state advances by the
// unscaled frame time (sound ignores the time scale) in each frame's BeforeUpdate
// hook, so a play from a behaviour's Update first advances in the next frame. A
// clip that reaches its end stops (time back to 0) unless it loops.
class AudioSource : public Behaviour {
public:
    ENGINE_TYPE_NAME("engine.AudioSource")

    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Another clip while playing keeps the source playing, from the new clip's start.
    void setClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    void setVolume(float v);  // clamped to [0, 1]
    float pitch() const { return pitch_; }
    void setPitch(float p) { pitch_ = p > 0 ? p : 0; }
    // Seconds into the clip; clamped to the clip.
    float time() const { return time_; }
    void setTime(float seconds);

    bool loop = false;
    bool mute = false;
    bool bypassEffects = false;
    // Plays the clip when the source is first enabled (checked on the next frame,
    // so a clip set right after adding the source counts).
    bool playOnAwake = true;

    // The clip or a one-shot voice is sounding.
    bool isPlaying() const { return playing_ || (!paused_ && !oneShots_.empty()); }
    bool isPaused() const { return paused_; }
    // Starts the clip from its beginning (nothing without a clip).
    void Play();
    // Stops the clip and every one-shot; the time goes back to 0.
    void Stop();
    void Pause();
    void UnPause();

    // A voice of its own: the clip once at volume() x volumeScale; Stop ends it.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1;
        float time = 0;
    };
    const std::vector<Voice>& oneShots() const { return oneShots_; }

    // Plays a clip once on a new object "One shot audio" at a world position; the
    // object is destroyed when the clip ends. None without a clip.
    static GameObject* PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vector3 position, float volume = 1);

    // How many times the clip was started (Play, and play-on-awake), and how many
    // times a looping clip wrapped round.
    int playCount() const { return playCount_; }
    int loopCount() const { return loopCount_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    static void advanceAll(float dt);
    void advance(float dt);

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    float time_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool awakePlayPending_ = false;
    bool destroyWhenDone_ = false;
    int playCount_ = 0;
    int loopCount_ = 0;
    std::vector<Voice> oneShots_;
};

}  // namespace engine
