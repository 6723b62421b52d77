/*
 * Gives each test its own data folder and a static HTTP server for the built content, then points
 * the client's settings at that server. A test calls startBoot, advances the engine until the
 * login panel or a box shows, and may call restart to boot again on the same folder. The server
 * lives across restarts, so fetches are counted from a mark taken at each restart.
 */
#pragma once

// The client's start against the built content on a static host of its own: the boot scene, the
// login panel, the lobby.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "LoginFixture.h"
#include "assets/AssetBundleLoader.h"
#include "assets/GameDownLocalData.h"
#include "assets/GameSceneManager.h"
#include "assets/VersionSignature.h"
#include "assets/ZozeRoot.h"
#include "testserver/HttpServer.h"

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact for comparisons. A file that cannot be opened reads as an
// empty string.
inline std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BootRoad : public LoginRoad {
protected:
    // The base setup runs first, and the settings are reloaded last, once the key and the domain
    // are both in place.
    void SetUp() override {
        LoginRoad::SetUp();
        // The process id and test name keep parallel runs out of each other's folders.
        data = fs::path(::testing::TempDir()) /
               ("boot_road_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers would turn a cold boot into a warm one.
        fs::remove_all(data);
        fs::create_directories(data);
        engine::Application::setPaths(data.string(), SLOT_CONTENT_EMBED_DIR, SLOT_CONTENT_APP_DIR);
        // Port 0 lets the system choose, so the domain below is built from the port the server
        // reports.
        content = std::make_unique<testserver::HttpServer>(host, 0);
        content->serveDirectory("/", SLOT_CONTENT_HOST_DIR);
        const auto settings = nlohmann::json::parse(readAll(SLOT_CONTENT_SETTINGS));
        engine::Settings::set(VersionSignature::PUBLIC_KEY_SETTING,
                              settings.at(VersionSignature::PUBLIC_KEY_SETTING).get<std::string>());
        engine::Settings::set("ASSERT_WEB_DOMAIN",
                              "http://" + host + ":" + std::to_string(content->port()) + "/");
        AppConst::reloadSettings();
    }
    // Undoes what the setup left in process-wide state; the reload must follow the erasures to
    // take effect.
    void TearDown() override {
        LoginRoad::TearDown();
        content.reset();
        engine::Settings::erase(VersionSignature::PUBLIC_KEY_SETTING);
        engine::Settings::erase("ASSERT_WEB_DOMAIN");
        AppConst::reloadSettings();
        AssetBundleLoader::WRITE_INIT_FILE_TO_HOTUPDATE = true;
        fs::remove_all(data);
    }

    // The client as the executable starts it: the services, then the boot scene.
    void startBoot() {
        ClientRoot::prepare();
        engine::Engine::registerScene(ZozeRoot::BOOT_SCENE,
                                      [] { engine::GameObject::New("ZozeRoot")->AddComponent<ZozeRoot>(); });
        ASSERT_TRUE(engine::Engine::LoadScene(ZozeRoot::BOOT_SCENE));
    }
    bool loginPanelShows() { return scene() && scene()->loginView; }
    // Describes how far the boot got, for failure messages. The root and scene may not exist yet,
    // so each is checked before use.
    std::string stuckAt() {
        ZozeRoot* root = engine::Engine::FindObjectOfType<ZozeRoot>();
        std::string out = "scene " + engine::Engine::activeSceneName() + ", boot step " +
                          (root ? std::to_string(root->nowStep) : std::string("-")) + ", lobby root " +
                          (scene() ? "yes" : "no") + ", hall view " +
                          (scene() && scene()->hallView ? "yes" : "no");
        for (const auto& l : logLines(engine::LogType::Error))
            out += "\n  " + l;
        return out;
    }

    // A new run of the app on the same data folder.
    void restart() {
        // Clears in-memory state to imitate a new process, but leaves the data folder, settings
        // and server alone. The caller must call startBoot again.
        engine::Engine::reset();
        mvc::Facade::Instance().clear();
        script::clearHotfixes();
        GameSceneManager::reset();
        GameDownLocalData::reset();
        AssetBundleLoader::WRITE_INIT_FILE_TO_HOTUPDATE = true;
        boxes.clear();
        // With 12 requests served so far, counting for the new run begins at index 12.
        seenRequests_ = content->requests().size();
    }
    // Bundles fetched from the host in this run.
    int bundleFetches() const {
        const auto requests = content->requests();
        int n = 0;
        for (std::size_t i = seenRequests_; i < requests.size(); ++i)
            n += requests[i].path.ends_with(".ab");
        return n;
    }

    fs::path data;
    std::unique_ptr<testserver::HttpServer> content;

private:
    std::size_t seenRequests_ = 0;
};
