#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/AppReg.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "script/Hotfix.h"
#include "ui/CommonUIPackage.h"
#include "uikit/Object.h"
#include "uikit/Package.h"
#include "uikit/Root.h"

// A fresh engine, registry and toolkit with the client's common package (content/common/ui/Common.xml)
// loaded, and the log captured: what the features' tests of their own items and shortcuts need.
class CommonPackageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        // After the reset, which puts the run's facts back.
        engine::Application::setDebugBuild(true);
        engine::Debug::setSink([this](engine::LogType type, std::string_view line) {
            (type == engine::LogType::Error ? errors : logs).emplace_back(line);
        });
        ASSERT_NE(MVC::AppReg::Instance(), nullptr);
        MVC::AppReg::Instance()->init();
        ASSERT_NE(uikit::Package::addPackage(std::string(SLOT_SOURCE_DIR) + "/content/common/ui/Common.xml"),
                  nullptr);
    }
    void TearDown() override {
        for (const ItemRow& row : boundRows_)
            CommonUIPackage::bindItemClass(row.item, {});
        script::clearHotfixes();
        engine::Engine::reset();
        engine::Debug::setSink({});
    }

    bool logged(const std::vector<std::string>& lines, std::string_view text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    // An item of "Common" and the class a feature binds to it.
    struct ItemRow {
        const char* item;
        std::function<bool(uikit::Object*)> check;
        const char* cls;
    };
    template <class T>
    static ItemRow bound(const char* item, const char* cls) {
        return {item, [](uikit::Object* o) { return dynamic_cast<T*>(o) != nullptr; }, cls};
    }

    // Registers a feature's item classes, installs the package and builds every row; the bindings
    // are taken back at the end of the test.
    void expectItemsBuild(const std::function<void()>& registerClasses, std::vector<ItemRow> rows) {
        boundRows_ = std::move(rows);
        registerClasses();
        CommonUIPackage::InstallPackage();
        for (const ItemRow& row : boundRows_) {
            EXPECT_FALSE(logged(logs, std::string("no class is bound to '") + row.item + "'")) << row.item;
            uikit::Object* o = uikit::Package::createObject(CommonUIPackage::packageName, row.item);
            ASSERT_NE(o, nullptr) << row.item;
            EXPECT_TRUE(row.check(o)) << row.item << " should build a " << row.cls;
            o->dispose();
        }
    }

    // A package's item built as its class and added to the root; none (and the object disposed)
    // when it builds as something else.
    template <class T>
    T* make(const std::string& package, const std::string& item) {
        uikit::Object* o = uikit::Package::createObject(package, item);
        T* made = dynamic_cast<T*>(o);
        EXPECT_NE(made, nullptr) << package << "/" << item;
        if (!made && o) o->dispose();
        if (made) uikit::Root::inst()->addChild(made);
        return made;
    }

    std::vector<std::string> logs, errors;

private:
    std::vector<ItemRow> boundRows_;
};
