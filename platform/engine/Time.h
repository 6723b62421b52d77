#pragma once

#include <cstdint>

namespace engine {

// The engine clock. It only moves when the frame loop runs a frame: the app
// steps it in real time, tests step it by hand (Engine::step / Engine::advance).
class Time {
public:
    // Seconds of scaled game time since start.
    static double time() { return time_; }
    // Scaled duration of the current frame (fixed step while in FixedUpdate).
    static float deltaTime() { return inFixed_ ? fixedDeltaTime_ : deltaTime_; }
    static double unscaledTime() { return unscaledTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float timeScale() { return timeScale_; }
    static void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static int64_t frameCount() { return frameCount_; }
    // Seconds since start, as the engine's realtimeSinceStartup: unscaled.
    static double realtimeSinceStartup() { return unscaledTime_; }

private:
    friend class Engine;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline float timeScale_ = 1;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline int64_t frameCount_ = 0;
    static inline bool inFixed_ = false;
};

}  // namespace engine
