#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "uikit/Package.h"
#include "uikit/Root.h"

// Every test starts from a fresh engine (which drops every toolkit object,
// timer and package) with the test package loaded and drives the clock by hand.
class UikitTest : public ::testing::Test {
protected:
    static std::string fixture(const std::string& name) {
        return std::string(SLOT_TEST_DIR) + "/fixtures/" + name;
    }

    void SetUp() override {
        engine::Engine::reset();
        std::string error;
        pkg = uikit::Package::addPackage(fixture("Common.xml"), &error);
        ASSERT_NE(pkg, nullptr) << error;
        root = uikit::Root::inst();
    }
    void TearDown() override { engine::Engine::reset(); }

    static void frames(int n) { engine::Engine::runFrames(n); }
    static void seconds(double s) { engine::Engine::advance(s); }

    uikit::Package* pkg = nullptr;
    uikit::Root* root = nullptr;
};
