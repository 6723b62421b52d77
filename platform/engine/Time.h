#pragma once

#include <cstdint>

namespace engine {

// The engine clock. It only moves when the frame loop runs a frame: the app
// steps it in real time, tests step it by hand (Engine::step / Engine::advance).
// Engine::reset starts it again from zero at the normal scale.
class Time {
public:
    // Seconds of scaled game time since start.
    static double time();
    // Scaled duration of the current frame (fixed step while in FixedUpdate).
    static float deltaTime();
    static double unscaledTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void setTimeScale(float s);
    static float fixedDeltaTime();
    static int64_t frameCount();
    // Seconds since start, as the engine's realtimeSinceStartup: unscaled.
    static double realtimeSinceStartup() { return unscaledTime(); }

private:
    friend class Engine;
    // Moves the clock by one frame of `dt` unscaled seconds.
    static void beginFrame(float dt);
    static void setInFixed(bool on);
    static void reset();
};

}  // namespace engine
