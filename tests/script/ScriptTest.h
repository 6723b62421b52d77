#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/Hotfix.h"
#include "script/Log.h"
#include "script/State.h"

// Captures what the library logs and checks that every test leaves the shared Lua stack as it found it.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        script::setLogSink([this](std::string_view m) { logs.emplace_back(m); });
        script::setFaultSink([this](std::string_view m) { faults.emplace_back(m); });
        top_ = lua_gettop(L());
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(L()), top_) << "the Lua stack is unbalanced";
        script::clearHotfixes();
        S().setModuleLoader({});
        script::setLogSink({});
        script::setFaultSink({});
    }

    static script::State& S() { return script::State::shared(); }
    static lua_State* L() { return S().lua(); }
    // Runs code in the global environment, expecting success.
    void run(std::string_view code) {
        script::Result<void> r = S().run(code, "=test");
        ASSERT_TRUE(r.ok()) << r.error();
    }
    // Runs code expected to fail; answers the error.
    std::string fail(std::string_view code) {
        script::Result<void> r = S().run(code, "=test");
        EXPECT_FALSE(r.ok()) << code;
        return r.error();
    }

    std::vector<std::string> logs;
    std::vector<std::string> faults;  // what is written in every build

private:
    int top_ = 0;
};

// Liveness the way engine objects expose it.
struct Alive {
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    std::weak_ptr<const void> aliveToken() const { return alive; }
};
