#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/AppReg.h"
#include "core/MvcFacade.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "script/Hotfix.h"
#include "uikit/Package.h"
#include "uikit/Root.h"

// A fresh engine, registry and toolkit with the client's UI packages of content/UI (and the test
// package of fixtures/) loaded, the root at the design size, and the error log captured.
class UIFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        // After the reset, which puts the run's facts back.
        engine::Application::setDebugBuild(true);
        mvc::Facade::Instance().clear();
        engine::Debug::setSink([this](engine::LogType type, std::string_view line) {
            (type == engine::LogType::Error ? errors : logs).emplace_back(line);
        });
        ASSERT_NE(MVC::AppReg::Instance(), nullptr);
        MVC::AppReg::Instance()->init();
        for (const char* name : {"Alert", "loading", "Common"})
            ASSERT_NE(addContentPackage(name), nullptr) << name;
        ASSERT_NE(uikit::Package::addPackage(std::string(SLOT_TEST_DIR) + "/fixtures/WinTest.xml"), nullptr);
        root()->setScreenSize(1366, 768);
    }
    void TearDown() override {
        script::clearHotfixes();
        engine::Engine::reset();
        engine::Debug::setSink({});
    }

    static uikit::Package* addContentPackage(const std::string& name) {
        return uikit::Package::addPackage(std::string(SLOT_SOURCE_DIR) + "/content/UI/" + name + ".xml");
    }
    static uikit::Root* root() { return uikit::Root::inst(); }
    // Frames of 1/60 s until `seconds` have passed.
    static void advance(double seconds) { engine::Engine::advance(seconds); }
    static void frame() { engine::Engine::step(); }
    static bool click(uikit::Object* o) { return root()->click(o); }

    bool logged(const std::vector<std::string>& lines, std::string_view text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> logs, errors;
};
