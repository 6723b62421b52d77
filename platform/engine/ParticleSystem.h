#pragma once

#include "engine/Behaviour.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

// A particle effect's timing: it emits for `duration` seconds (over and over when
// looping) and each particle lives `startLifetime` seconds, so a stopped system
// stays alive until its last particle has died. Nothing is drawn. Time advances
// with the scaled frame time (or the unscaled one) in each frame's BeforeUpdate
// hook, times `simulationSpeed`.
class ParticleSystem : public Behaviour {
public:
    ENGINE_TYPE_NAME("engine.ParticleSystem")

    ParticleSystem();
    ~ParticleSystem() override;

    float duration = 5;
    bool loop = true;
    float startLifetime = 5;
    bool playOnAwake = true;  // plays when the object is first enabled
    float simulationSpeed = 1;
    bool useUnscaledTime = false;

    // Emitting or with particles alive, and not paused.
    bool isPlaying() const { return state_ == State::Playing; }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    // Seconds into the current emission cycle.
    float time() const { return time_; }
    // Still emitting, or particles alive (paused systems included).
    bool IsAlive() const { return state_ != State::Stopped; }

    // withChildren: the systems on the object's descendants too.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    // Removes the particles alive; a system that no longer emits is stopped.
    void Clear(bool withChildren = true);

    int playCount() const { return playCount_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Paused };
    template <class F>
    void forTree(bool withChildren, F&& f);
    static void advanceAll();
    void advance(float dt);
    void playSelf();
    void stopSelf(ParticleSystemStopBehavior behavior);

    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0;
    float fadeLeft_ = 0;  // after emission ends: until the last particle dies
    bool hasParticles_ = false;
    bool awakePlayPending_ = false;
    int playCount_ = 0;
};

}  // namespace engine
