// The client's start as the player sees it: the boot scene against the built content on a static
// host of its own, to the login panel and on into the lobby.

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
#include "config/GameConfigTempProxy.h"
#include "engine/Texture2D.h"
#include "testserver/HttpServer.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BootRoad : public LoginRoad {
protected:
    void SetUp() override {
        LoginRoad::SetUp();
        data = fs::path(::testing::TempDir()) /
               ("boot_road_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(data);
        fs::create_directories(data);
        engine::Application::setPaths(data.string(), SLOT_CONTENT_EMBED_DIR, SLOT_CONTENT_APP_DIR);
        content = std::make_unique<testserver::HttpServer>(host, 0);
        content->serveDirectory("/", SLOT_CONTENT_HOST_DIR);
        const auto settings = nlohmann::json::parse(readAll(SLOT_CONTENT_SETTINGS));
        engine::Settings::set(VersionSignature::PUBLIC_KEY_SETTING,
                              settings.at(VersionSignature::PUBLIC_KEY_SETTING).get<std::string>());
        engine::Settings::set("ASSERT_WEB_DOMAIN",
                              "http://" + host + ":" + std::to_string(content->port()) + "/");
        AppConst::reloadSettings();
    }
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
        engine::Engine::reset();
        mvc::Facade::Instance().clear();
        script::clearHotfixes();
        GameSceneManager::reset();
        GameDownLocalData::reset();
        AssetBundleLoader::WRITE_INIT_FILE_TO_HOTUPDATE = true;
        boxes.clear();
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

TEST_F(BootRoad, AColdBootWritesTheTablesAndScriptsReachesTheLoginAndAWarmBootFetchesNoBundle) {
    startBoot();
    ASSERT_TRUE(advanceUntil([&] { return loginPanelShows() || !boxes.empty(); }, 60));
    ASSERT_TRUE(boxes.empty()) << boxes.front().text;
    ASSERT_TRUE(loginPanelShows());

    // The tables and the scripts of the common bundles, byte for byte.
    const fs::path source = fs::path(SLOT_SOURCE_DIR) / "content/common";
    for (const auto& table : fs::directory_iterator(source / "localdb"))
        EXPECT_EQ(readAll(data / "HotUpdate/LocalDB" / table.path().filename()), readAll(table.path()))
            << table.path().filename();
    EXPECT_EQ(readAll(data / "HotUpdate/LuaScript/Language.lua"), readAll(source / "luascript/Language.lua"));
    ASSERT_NE(LocalDB::GameConfigTempProxy::GetProxy(), nullptr);
    EXPECT_FALSE(LocalDB::GameConfigTempProxy::GetProxy()->GetData().empty());
    // The app carries the common content; the lobby's group came from the host.
    EXPECT_GT(bundleFetches(), 0);
    // The machine package the app does not carry is not marked as downloaded.
    EXPECT_EQ(GameDownLocalData::GetDownFlag("slot3_wildafrica"), 0);

    guestLogin();

    restart();
    const auto tableTime = fs::last_write_time(data / "HotUpdate/LocalDB/GameConfig.xml");
    startBoot();
    // The stored login token logs the player in from the login panel at once.
    ASSERT_TRUE(advanceUntil([&] { return loginPanelShows() || loggedIn() || !boxes.empty(); }, 60))
        << stuckAt();
    ASSERT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_EQ(bundleFetches(), 0);
    EXPECT_EQ(fs::last_write_time(data / "HotUpdate/LocalDB/GameConfig.xml"), tableTime);
}

}  // namespace
