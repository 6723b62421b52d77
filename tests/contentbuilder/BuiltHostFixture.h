#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/VersionSignature.h"
#include "core/AppAlert.h"
#include "core/AppConst.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "testserver/HttpServer.h"
#include "testserver/Loopback.h"

// The build's host tree served by the test server as the client's content domain, with the client's
// folders under a scratch directory of its own and the alerts it raises kept.
class BuiltHostFixture : public ::testing::Test {
protected:
    // Call after engine::Engine::reset(); `name` names the scratch directory.
    void serveBuiltHost(const std::string& name) {
        dir = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        engine::Application::setPaths((dir / "persistent").string(), (dir / "embedded").string());
        engine::PlayerPrefs::setFilePath((dir / "prefs.json").string());
        engine::PlayerPrefs::reload();
        AppAlert::setPresenter({[this](const std::string& text, auto, auto) { alerts.push_back(text); }, {}});
        // The build's public key: the version file is checked as the client checks it.
        ASSERT_EQ(engine::Settings::load(SLOT_CONTENT_SETTINGS), std::nullopt);
        server = std::make_unique<testserver::HttpServer>(testserver::uniqueLoopback(), 0);
        server->serveDirectory("/", SLOT_CONTENT_HOST_DIR);
        engine::Settings::set("ASSERT_WEB_DOMAIN", server->url() + "/");
        AppConst::reloadSettings();
    }
    // Call after engine::Engine::reset().
    void stopServing() {
        server.reset();
        AppAlert::setPresenter({});
        engine::Settings::erase("ASSERT_WEB_DOMAIN");
        engine::Settings::erase(VersionSignature::PUBLIC_KEY_SETTING);
        AppConst::reloadSettings();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::filesystem::path dir;
    std::unique_ptr<testserver::HttpServer> server;
    std::vector<std::string> alerts;
};
