/*
 * Puts the process-wide state that network tests depend on into a known condition before each test
 * and clears it afterwards. SetUp resets the engine first and only then installs its hooks and
 * settings. Log lines land in a mutex-guarded list that tests read through copies, alerts in a
 * plain vector that they read directly. A derived fixture that overrides SetUp or TearDown has to
 * call this one's as well.
 */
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
#include "testserver/Loopback.h"

using testserver::pumpFrames;
using testserver::pumpUntil;
using testserver::uniqueLoopback;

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
        // Comes first because the log sink captures this fixture and must not be in use when it is
        // replaced.
        engine::Engine::reset();  // stops the network threads
        engine::Debug::setSink({});
        AppAlert::setPresenter({});
        // Includes keys that single tests set, so a test that stops early leaves nothing to the
        // next.
        for (const char* key : {"BaseHttpAddress", "SocketMaxFrameBytes", "HttpRequestTimeoutMs"})
            engine::Settings::erase(key);
        AppConst::reloadSettings();
        NetConst::token.clear();
        NetConst::clientNumId.clear();
    }

    std::vector<std::string> logs() {
        // The copy is made under the lock, so a caller can walk it while logging goes on.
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
