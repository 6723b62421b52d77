#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/LocalDBMgr.h"
#include "core/AlertService.h"
#include "core/AppReg.h"
#include "core/MvcFacade.h"
#include "core/ScopedService.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Settings.h"

// A hot-update folder holding a fresh copy of content/common/localdb and a text table, a fresh registry,
// and the log and message boxes captured.
class TableFixture : public ::testing::Test {
protected:
    static constexpr const char* kFileErrorText = "Table file error: ";

    void SetUp() override {
        namespace fs = std::filesystem;
        root = fs::temp_directory_path() / ("slot-config-test-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(hotUpdate() / "LuaScript");
        fs::copy(fs::path(SLOT_SOURCE_DIR) / "content" / "common" / "localdb", hotUpdate() / "LocalDB",
                 fs::copy_options::recursive);
        // Set as a global: the module runs once per process, and every later text table finds it.
        write("LuaScript/Language.lua",
              std::string("_G.LANGUAGE = { XML_FILE_ERROR = \"") + kFileErrorText + "\" }\n");
        engine::Application::setPaths(root.string());
        engine::Engine::reset();
        engine::Application::setDebugBuild(true);
        mvc::Facade::Instance().clear();
        engine::Debug::setSink([this](engine::LogType type, std::string_view line) {
            (type == engine::LogType::Error ? errors : logs).emplace_back(line);
        });
        ASSERT_NE(MVC::AppReg::Instance(), nullptr);
        MVC::AppReg::Instance()->init();
    }
    void TearDown() override {
        engine::Settings::erase("MaxDataFileBytes");
        engine::Debug::setSink({});
        engine::Engine::reset();
        std::filesystem::remove_all(root);
    }

    std::filesystem::path hotUpdate() const { return root / "HotUpdate"; }
    void write(const std::string& relative, const std::string& text) {
        std::ofstream(hotUpdate() / relative, std::ios::binary | std::ios::trunc) << text;
    }
    std::string tablePath(const std::string& name) const {
        return (hotUpdate() / "LocalDB" / (name + ".xml")).string();
    }
    template <class T>
    T* table() {
        return MVC::AppReg::Instance()->RetrieveProxy<T>();
    }
    bool logged(const std::vector<std::string>& lines, const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    // The OK boxes' texts.
    struct Boxes : AlertService {
        std::vector<std::string>& texts;
        explicit Boxes(std::vector<std::string>& t) : texts(t) {}
        void show(const std::string& mess, Callback, Callback) override { texts.push_back(mess); }
        void reward(const std::string&, std::int64_t, std::int64_t) override {}
        Box show2(const std::string&, Callback, Callback, Callback) override { return {}; }
    };

    std::filesystem::path root;
    std::vector<std::string> logs, errors, boxes;
    Boxes recorder{boxes};
    services::ScopedService<AlertService> installed{&recorder};
};
