/*
 * Checks text lookups against a Language script written to a temporary folder, comparing both the
 * returned text and the exact log lines. The fixture points the engine's paths at that folder,
 * collects log lines in a vector and clears the table from the shared script state. Each test
 * writes its own script before its first lookup.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/PathUtil.h"
#include "core/ScriptHost.h"
#include "core/XLanguage.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"

namespace fs = std::filesystem;

namespace {

// A text the table does not hold reads as empty (the caller then skips its message), and the miss
// is written in every build.
class TextTableFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs in parallel from deleting each other's
        // folder.
        dir = fs::temp_directory_path() / ("texts-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        engine::Application::setPaths(dir.string());
        engine::Engine::reset();
        engine::Application::setDebugBuild(false);
        engine::Debug::setSink([this](engine::LogType, std::string_view m) { lines.emplace_back(m); });
        // The text table is a global of the one shared state: start without it.
        script::State::shared().run("package.loaded['Language'] = nil LANGUAGE = nil", "reset");
    }
    void TearDown() override {
        engine::Engine::reset();
        // The sink captures this fixture, so it is taken out before the fixture ends.
        engine::Debug::setSink({});
        fs::remove_all(dir);
    }
    void writeTexts(const std::string& text) {
        const fs::path p = fs::path(PathUtil::GetHotUpdatePath()) / "LuaScript" / "Language.lua";
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the script is complete on
        // disk before anything loads it.
        std::ofstream(p) << text;
    }

    fs::path dir;
    std::vector<std::string> lines;
};

TEST_F(TextTableFaultTest, AMissingTextIsEmptyAndWrittenOnceAFoundOneIsSilent) {
    writeTexts(R"(LANGUAGE = { LOGIN_ERROR = "Login failed. Error code: ", COUNT = {} })");
    struct Case {
        const char* key;
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"LOGIN_ERROR", "Login failed. Error code: ", {}},
        {"errorCode4711", "", {"XLanguage: no text 'errorCode4711' in the text table LANGUAGE"}},
        {"COUNT", "", {"XLanguage: no text 'COUNT' in the text table LANGUAGE"}},  // not a text
    };
    for (const Case& c : cases) {
        // Emptied for each case, so comparing the whole vector proves one line per miss and none
        // for the text that is found.
        lines.clear();
        EXPECT_EQ(XLanguage::GetLanguage(c.key), c.text) << c.key;
        EXPECT_EQ(lines, c.lines) << c.key;
    }
}

TEST_F(TextTableFaultTest, WithoutTheTableEveryLookupSaysSo) {
    // A script holding just a comment runs without error but defines nothing, which leads to a
    // different message from that for a missing key.
    writeTexts("-- the table went missing\n");
    ASSERT_NE(XLanguage::Instance(), nullptr);
    // Drops anything logged while the instance was created, leaving the line of the lookup alone.
    lines.clear();
    EXPECT_EQ(XLanguage::GetLanguage("PUSH_CLOCK_12_TITLE"), "");
    EXPECT_EQ(lines,
              std::vector<std::string>{
                  "XLanguage: no text 'PUSH_CLOCK_12_TITLE': the script Language defined no table LANGUAGE"});
}

}  // namespace
