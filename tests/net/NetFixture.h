#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/AppAlert.h"
#include "core/AppConst.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "net/NetConst.h"

// A loopback address of this test alone (any 127.x.y.z reaches this machine on Linux), so that tests
// running in parallel can each bind the services' fixed ports.
inline std::string uniqueLoopback() {
    static std::atomic<int> counter{0};
    const int pid = static_cast<int>(::getpid());
    const int n = counter++;
    return "127." + std::to_string(1 + pid % 250) + "." + std::to_string((pid / 250) % 250 + 1) + "." +
           std::to_string(n % 250 + 2);
}

// Runs frames without moving the engine clock until `done` holds or the frame limit is reached,
// so waiting for the network never looks like time passing.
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

// A fresh engine run with logging on and captured, alerts captured, and the services' base address
// on a loopback address of this test.
class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        engine::Application::setDebugBuild(true);
        engine::Debug::setSink([this](engine::LogType, std::string_view line) {
            std::lock_guard lock(logMutex_);
            logs_.emplace_back(line);
        });
        AppAlert::setPresenter({[this](const std::string& text, AppAlert::Callback, AppAlert::Callback) {
                                    alerts.push_back(text);
                                },
                                {}});
        host = uniqueLoopback();
        engine::Settings::set("BaseHttpAddress", "http://" + host);
        AppConst::reloadSettings();
    }

    void TearDown() override {
        engine::Engine::reset();  // stops the network threads
        engine::Debug::setSink({});
        AppAlert::setPresenter({});
        for (const char* key : {"BaseHttpAddress", "SocketMaxFrameBytes", "HttpRequestTimeoutMs"})
            engine::Settings::erase(key);
        AppConst::reloadSettings();
        NetConst::token.clear();
        NetConst::clientNumId.clear();
    }

    std::vector<std::string> logs() {
        std::lock_guard lock(logMutex_);
        return logs_;
    }
    bool logged(const std::string& part) {
        for (const auto& l : logs())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::string host;
    std::vector<std::string> alerts;

private:
    std::mutex logMutex_;
    std::vector<std::string> logs_;
};
