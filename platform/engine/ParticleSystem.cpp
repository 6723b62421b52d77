/*
 * Keeps the timing state of particle effects: emitting, fading out, paused or stopped. Each
 * instance adds itself to one shared list, and a single BeforeUpdate hook goes through that list
 * and moves the active systems on by their own clock. The public calls choose which systems to
 * change, this one or the object's whole tree, and switch their state at once, while time passes
 * only in the hook.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

namespace {
std::vector<ParticleSystem*>& systems() {
    static std::vector<ParticleSystem*> list;
    return list;
}
void collect(GameObject* go, std::vector<ParticleSystem*>& out) {
    for (auto* ps : go->GetComponents<ParticleSystem>())
        out.push_back(ps);
    for (Transform* child : go->transform()->children())
        collect(child->gameObject(), out);
}
}  // namespace

// The static initialiser adds the frame hook once, with the first system made; later ones only
// join the list.
ParticleSystem::ParticleSystem() {
    static const bool hooked = [] {
        Engine::addFrameHook(FramePhase::BeforeUpdate, [] { advanceAll(); });
        return true;
    }();
    (void)hooked;
    systems().push_back(this);
}

ParticleSystem::~ParticleSystem() {
    std::erase(systems(), this);
}

template <class F>
void ParticleSystem::forTree(bool withChildren, F&& f) {
    if (!withChildren || !gameObject()) {
        f(this);
        return;
    }
    std::vector<ParticleSystem*> all;
    collect(gameObject(), all);
    // This system is put in front if the walk did not find it, so the call reaches it in either
    // case.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.insert(all.begin(), this);
    for (auto* ps : all)
        f(ps);
}

void ParticleSystem::Play(bool withChildren) {
    forTree(withChildren, [](ParticleSystem* ps) { ps->playSelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    forTree(withChildren, [behavior](ParticleSystem* ps) { ps->stopSelf(behavior); });
}

void ParticleSystem::Pause(bool withChildren) {
    forTree(withChildren, [](ParticleSystem* ps) {
        if (ps->state_ == State::Playing) ps->state_ = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    forTree(withChildren, [](ParticleSystem* ps) {
        ps->hasParticles_ = false;
        // A system still emitting keeps its state and cycle time, and gets particles again on its
        // next advance if startLifetime is positive.
        if (!ps->emitting_) {
            ps->state_ = State::Stopped;
            ps->time_ = 0;
        }
    });
}

void ParticleSystem::playSelf() {
    awakePlayPending_ = false;
    // Resuming keeps the cycle time, or the rest of a fade, and does not raise playCount_.
    if (state_ == State::Paused) {
        state_ = State::Playing;
        return;
    }
    // A system that is only fading out falls through and starts a new cycle from zero.
    if (state_ == State::Playing && emitting_) return;
    state_ = State::Playing;
    emitting_ = true;
    time_ = 0;
    ++playCount_;
}

void ParticleSystem::stopSelf(ParticleSystemStopBehavior behavior) {
    awakePlayPending_ = false;
    if (state_ == State::Stopped) return;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear || !hasParticles_) {
        state_ = State::Stopped;
        emitting_ = false;
        hasParticles_ = false;
        time_ = 0;
        return;
    }
    // Only the first stop sets the fade, so stopping again does not prolong it. A paused system
    // stays paused, and its fade runs once it is resumed.
    if (emitting_) {
        emitting_ = false;
        fadeLeft_ = std::max(0.0f, startLifetime);
    }
}

void ParticleSystem::OnEnable() {
    // Only armed here: the start waits for the next advance, which reads playOnAwake again, and a
    // Play or Stop before that cancels it.
    awakePlayPending_ = playOnAwake;
}

void ParticleSystem::OnDisable() {
    stopSelf(ParticleSystemStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::advanceAll() {
    // Handles are copied first, so a change to the shared list cannot upset the loop.
    std::vector<Ref<ParticleSystem>> live(systems().begin(), systems().end());
    for (auto& ps : live) {
        if (!ps || ps->destroyPending() || !ps->isActiveAndEnabled()) continue;
        ps->advance(ps->useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
}

void ParticleSystem::advance(float dt) {
    if (awakePlayPending_) {
        awakePlayPending_ = false;
        if (playOnAwake && state_ == State::Stopped) {
            playSelf();
            return;  // emits from this frame on
        }
    }
    if (state_ != State::Playing) return;
    float step = dt * std::max(0.0f, simulationSpeed);
    if (emitting_) {
        time_ += step;
        if (startLifetime > 0) hasParticles_ = true;
        if (time_ >= duration) {
            if (loop && duration > 0) {
                // The overshoot carries into the next cycle, even over several: with duration 5, a
                // time of 12 becomes 2.
                time_ = std::fmod(time_, duration);
            } else {
                // Emission ended within this step; the last particles live on.
                emitting_ = false;
                // The overshoot already counts towards the fade: with duration 2 and lifetime 1,
                // reaching 2.3 leaves 0.7 seconds.
                float over = time_ - std::max(0.0f, duration);
                time_ = std::max(0.0f, duration);
                fadeLeft_ = std::max(0.0f, startLifetime) - over;
                if (fadeLeft_ <= 0 || !hasParticles_) {
                    state_ = State::Stopped;
                    hasParticles_ = false;
                }
            }
        }
        return;
    }
    fadeLeft_ -= step;
    if (fadeLeft_ <= 0 || !hasParticles_) {
        state_ = State::Stopped;
        hasParticles_ = false;
        time_ = 0;
    }
}

}  // namespace engine
