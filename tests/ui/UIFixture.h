#pragma once

#include <gtest/gtest.h>

#include <string>

#include "CommonPackageFixture.h"
#include "engine/Engine.h"
#include "uikit/Package.h"
#include "uikit/Root.h"

// The common package's fixture with the app's built-in UI packages of content/builtin (and the
// test package of fixtures/) loaded and the root at the design size.
class UIFixture : public CommonPackageFixture {
protected:
    void SetUp() override {
        CommonPackageFixture::SetUp();
        if (HasFatalFailure()) return;
        for (const char* file : {"Alert/Alert.xml", "ui/loading.xml"})
            ASSERT_NE(addBuiltinPackage(file), nullptr) << file;
        ASSERT_NE(uikit::Package::addPackage(std::string(SLOT_TEST_DIR) + "/fixtures/WinTest.xml"), nullptr);
        root()->setScreenSize(1366, 768);
    }

    static uikit::Package* addBuiltinPackage(const std::string& file) {
        return uikit::Package::addPackage(std::string(SLOT_SOURCE_DIR) + "/content/builtin/" + file);
    }
    static uikit::Root* root() { return uikit::Root::inst(); }
    // Frames of 1/60 s until `seconds` have passed.
    static void advance(double seconds) { engine::Engine::advance(seconds); }
    static void frame() { engine::Engine::step(); }
    static bool click(uikit::Object* o) { return root()->click(o); }
};
