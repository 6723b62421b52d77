/*
 * Keeps the engine clock in one shared record that beginFrame moves on and the getters read.
 * Scaled and unscaled time run side by side, so at scale 0 the first stands still while the second
 * and the frame count go on.
 */
#include "engine/Time.h"

namespace engine {

namespace {

struct Clock {
    double time = 0;
    double unscaledTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    int64_t frameCount = 0;
    bool inFixed = false;
};

constinit Clock st;

}  // namespace

double Time::time() {
    return st.time;
}

float Time::deltaTime() {
    return st.inFixed ? st.fixedDeltaTime : st.deltaTime;
}

double Time::unscaledTime() {
    return st.unscaledTime;
}

float Time::unscaledDeltaTime() {
    return st.unscaledDeltaTime;
}

float Time::timeScale() {
    return st.timeScale;
}

void Time::setTimeScale(float s) {
    st.timeScale = s < 0 ? 0 : s;
}

float Time::fixedDeltaTime() {
    return st.fixedDeltaTime;
}

int64_t Time::frameCount() {
    return st.frameCount;
}

void Time::beginFrame(float dt) {
    st.unscaledDeltaTime = dt;
    // At scale 0.5, a frame of 0.04 s adds 0.02 s to time and 0.04 s to unscaledTime.
    st.deltaTime = dt * st.timeScale;
    st.unscaledTime += dt;
    st.time += st.deltaTime;
    ++st.frameCount;
}

void Time::setInFixed(bool on) {
    st.inFixed = on;
}

void Time::reset() {
    st = Clock{};
}

}  // namespace engine
