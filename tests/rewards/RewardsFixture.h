/*
 * Test base that sorts log lines into errors and everything else, for tests to search with
 * logged(). SetUp installs the log sink before it initialises the registry and loads the package,
 * so what those steps log is captured too.
 */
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

// A fresh engine, registry and toolkit with the client's common package (content/UI/Common.xml)
// loaded, and the log captured.
class RewardsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        // After the reset, which puts the run's facts back.
        engine::Application::setDebugBuild(true);
        mvc::Facade::Instance().clear();
        engine::Debug::setSink([this](engine::LogType type, std::string_view line) {
            (type == engine::LogType::Error ? errors : logs).emplace_back(line);
        });
        // A failed ASSERT in SetUp makes gtest skip the test body, so tests can rely on the
        // registry and the package.
        ASSERT_NE(MVC::AppReg::Instance(), nullptr);
        MVC::AppReg::Instance()->init();
        ASSERT_NE(uikit::Package::addPackage(std::string(SLOT_SOURCE_DIR) + "/content/UI/Common.xml"),
                  nullptr);
    }
    void TearDown() override {
        script::clearHotfixes();
        engine::Engine::reset();
        // The sink holds this fixture's pointer and must go before the fixture does. It goes after
        // the reset, so lines logged there still land in live vectors.
        engine::Debug::setSink({});
    }

    bool logged(const std::vector<std::string>& lines, std::string_view text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> logs, errors;
};
