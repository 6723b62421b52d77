#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "HotUpdateLoad.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetUtil.h"
#include "assets/VersionSignature.h"
#include "core/AppAlert.h"
#include "core/AppConst.h"
#include "core/PathUtil.h"
#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "testserver/HttpServer.h"
#include "testserver/Loopback.h"
#include "uikit/Package.h"

namespace {

namespace fs = std::filesystem;

// The client's own content as the build made it, served by the test server and loaded the way the
// boot loads it: the manifest, the version file, then the groups "common" and "hall".
class BuiltContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        dir = fs::temp_directory_path() / ("built-content-" + std::to_string(::getpid()));
        fs::remove_all(dir);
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
    void TearDown() override {
        engine::Engine::reset();
        server.reset();
        AppAlert::setPresenter({});
        engine::Settings::erase("ASSERT_WEB_DOMAIN");
        engine::Settings::erase(VersionSignature::PUBLIC_KEY_SETTING);
        AppConst::reloadSettings();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::unique_ptr<testserver::HttpServer> server;
    std::vector<std::string> alerts;
};

TEST_F(BuiltContentTest, TheBootsGroupsLoadFromTheBuiltHostTree) {
    ASSERT_EQ(bundlehost::tryLoadManifest(), "");
    ASSERT_EQ(bundlehost::tryLoadVersionFile(), "");
    ASSERT_EQ(bundlehost::tryLoadGroup("common", "common", false), "");
    ASSERT_EQ(bundlehost::tryLoadGroup("hall", "hall", false), "");
    EXPECT_TRUE(alerts.empty()) << alerts.front();

    AssetBundleManager* bundles = AssetBundleManager::Instance();
    // The tables and scripts come in as dependencies of "common", as the boot's write-out expects.
    engine::AssetBundle* localdb = bundles->GetAB("common", "localdb");
    ASSERT_NE(localdb, nullptr);
    EXPECT_NE(localdb->LoadAsset<engine::TextAsset>("User"), nullptr);
    ASSERT_NE(bundles->GetAB("common", "luascript"), nullptr);
    EXPECT_NE(bundles->GetAB("common", "luascript")->LoadAsset<engine::TextAsset>("Language.lua"), nullptr);
    // Every fetched bundle is kept in the hot-update folder under its version-file path.
    EXPECT_TRUE(
        fs::exists(fs::path(PathUtil::GetHotUpdatePath()) / "StreamingAssets/Android/common/localdb.ab"));

    // The common UI package is registered from its bundle once that folder is loaded.
    ASSERT_EQ(bundlehost::tryLoadGroup("common", "ui", false), "");
    uikit::Package* common = AssetUtil::GetUIPackage("Assets/Res/common/ui/common", "common", "ui");
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common, uikit::Package::getByName(common->name()));
}

}  // namespace
