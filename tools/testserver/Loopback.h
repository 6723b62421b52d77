#pragma once

#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/Engine.h"

namespace testserver {

// A loopback address of this process alone (any 127.x.y.z reaches this machine on Linux), so that
// tests running in parallel can each bind the services' fixed ports.
inline std::string uniqueLoopback() {
    static std::atomic<int> counter{0};
    const int pid = static_cast<int>(::getpid());
    const int n = counter++;
    return "127." + std::to_string(1 + pid % 250) + "." + std::to_string((pid / 250) % 250 + 1) + "." +
           std::to_string(n % 250 + 2);
}

// Runs frames without moving the engine clock until `done` holds or the frame limit is reached,
// so waiting for the network or a worker thread never looks like time passing.
template <class F>
bool pumpUntil(F&& done, int maxFrames = 3'000'000) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        engine::Engine::step(0);
        std::this_thread::yield();
    }
    return done();
}

// Runs a fixed number of frames without moving the clock (to see that nothing arrives).
inline void pumpFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine::Engine::step(0);
        std::this_thread::yield();
    }
}

}  // namespace testserver
