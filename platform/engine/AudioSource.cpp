/*
 * Simulates playback as flags and times, without producing sound. Sources enter a shared list on
 * construction and leave it on destruction, and one frame hook walks that list. Play, Pause, Stop
 * and the others only set state; advance() moves the clip and the one-shot voices forward and
 * handles looping, ending and the delayed start on awake.
 */
#include "engine/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

namespace {
std::vector<AudioSource*>& sources() {
    static std::vector<AudioSource*> list;
    return list;
}
}  // namespace

AudioSource::AudioSource() {
    // A static initializer runs once, so the hook is added with the first source and not again for
    // later ones.
    static const bool hooked = [] {
        Engine::addFrameHook(FramePhase::BeforeUpdate, [] { advanceAll(Time::unscaledDeltaTime()); });
        return true;
    }();
    (void)hooked;
    sources().push_back(this);
}

AudioSource::~AudioSource() {
    std::erase(sources(), this);
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again keeps its position.
    if (clip == clip_) return;
    clip_ = std::move(clip);
    time_ = 0;
    if (!clip_) playing_ = false;
}

void AudioSource::setVolume(float v) {
    if (!(v > 0)) v = 0;  // NaN too
    volume_ = v > 1 ? 1 : v;
}

void AudioSource::setTime(float seconds) {
    float len = clip_ ? clip_->length() : 0;
    // NaN and negative values become 0. With a 3 second clip, 5 becomes 3; without a clip the
    // length is 0, so the time is too.
    if (!(seconds > 0)) seconds = 0;
    time_ = seconds > len ? len : seconds;
}

void AudioSource::Play() {
    // Cleared before the clip test, so a call without a clip also cancels a pending start on
    // awake.
    awakePlayPending_ = false;
    if (!clip_) return;
    playing_ = true;
    paused_ = false;
    time_ = 0;
    ++playCount_;
}

void AudioSource::Stop() {
    awakePlayPending_ = false;
    playing_ = false;
    paused_ = false;
    time_ = 0;
    oneShots_.clear();
}

void AudioSource::Pause() {
    // With nothing sounding the source does not become paused, so a later UnPause() cannot start a
    // clip.
    if (!playing_ && oneShots_.empty()) return;
    paused_ = true;
    playing_ = false;
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    playing_ = clip_ != nullptr;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) return;
    if (paused_) {  // a new voice sounds at once; the paused clip stays paused
        paused_ = false;
        oneShots_.clear();
    }
    oneShots_.push_back({std::move(clip), volumeScale, 0});
}

GameObject* AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vector3 position, float volume) {
    if (!clip) return nullptr;
    GameObject* go = GameObject::New("One shot audio");
    go->transform()->setPosition(position);
    auto* src = go->AddComponent<AudioSource>();
    src->playOnAwake = false;
    src->setClip(std::move(clip));
    src->setVolume(volume);
    // advance() destroys the object when the clip ends, which relies on `loop` keeping its default
    // of false.
    src->destroyWhenDone_ = true;
    src->Play();
    return go;
}

void AudioSource::OnEnable() {
    // Only notes the request; advance() decides, by which time the clip may have been set.
    awakePlayPending_ = playOnAwake;
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::advanceAll(float dt) {
    // Walks a copy, so sources added or removed meanwhile cannot upset the loop; a Ref tests false
    // once its source is gone.
    std::vector<Ref<AudioSource>> live(sources().begin(), sources().end());
    for (auto& s : live)
        if (s && !s->destroyPending() && s->isActiveAndEnabled()) s->advance(dt);
}

void AudioSource::advance(float dt) {
    bool startsNow = false;  // a clip started on awake sounds from this frame on
    if (awakePlayPending_) {
        awakePlayPending_ = false;
        if (playOnAwake && clip_ && !playing_) {
            Play();
            startsNow = true;
        }
    }
    // A pause holds the clip and the one-shots alike.
    if (paused_) return;
    float step = dt * pitch_;
    if (playing_ && clip_ && !startsNow) {
        time_ += step;
        float len = clip_->length();
        if (time_ >= len) {
            if (loop && len > 0) {
                // One long step may pass the end several times: with a 2 second clip and time 5,
                // two wraps are counted and the time becomes 1.
                loopCount_ += static_cast<int>(time_ / len);
                time_ = std::fmod(time_, len);
            } else if (!loop) {
                playing_ = false;
                time_ = 0;
                if (destroyWhenDone_) Engine::Destroy(gameObject());
            } else {
                // A looping clip of length 0 stays playing at 0; the branch above would divide by
                // zero.
                time_ = 0;
            }
        }
    }
    for (auto& v : oneShots_)
        v.time += step;
    // PlayOneShot() refuses a null clip, so each voice has one to ask for its length.
    std::erase_if(oneShots_, [](const Voice& v) { return v.time >= v.clip->length(); });
}

}  // namespace engine
