#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "assets/AssetBundleManager.h"
#include "assets/AssetUtil.h"
#include "assets/HotUpdateManager.h"
#include "assets/VersionSignature.h"
#include "core/AppAlert.h"
#include "core/AppConst.h"
#include "core/PathUtil.h"
#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "engine/WebRequest.h"
#include "testserver/HttpServer.h"
#include "testserver/Loopback.h"
#include "uikit/Package.h"

namespace {

namespace fs = std::filesystem;
using testserver::pumpUntil;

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
    // One of the boot's two fetches, pumped until it is done.
    void fetchInto(bool manifest) {
        HotUpdateManager* hot = HotUpdateManager::Instance();
        if (!hot->manifestFile) hot->init();
        const std::string root = PathUtil::GetWWWPath();
        const std::string url = manifest ? root + "/" + PathUtil::ANDROID
                                         : root.substr(0, root.rfind('/')) + "/" + PathUtil::VERSION;
        auto request = engine::WebRequest::Get(url);
        request->SendWebRequest();
        bool done = false;
        std::string failure;
        LoadComplete ok = [&](const std::string&) { done = true; };
        LoadError bad = [&](const std::string&, const std::string& e) { failure = e; };
        if (manifest)
            hot->loadManifestFile(ok, bad, request);
        else
            hot->loadVersionFile(ok, bad, request);
        ASSERT_TRUE(pumpUntil([&] { return done || !failure.empty(); }));
        ASSERT_TRUE(done) << url << ": " << failure;
    }
    void loadGroup(const std::string& group) {
        std::string failure;
        AssetBundleManager::Instance()->LoadAssetBundle(
            group, group, nullptr,
            [&](const std::string& b, const std::string& e) { failure = b + ": " + e; }, false);
        ASSERT_TRUE(pumpUntil(
            [&] { return AssetBundleManager::Instance()->IsFinsh(group, group) || !failure.empty(); }));
        ASSERT_TRUE(failure.empty()) << failure;
    }

    fs::path dir;
    std::unique_ptr<testserver::HttpServer> server;
    std::vector<std::string> alerts;
};

TEST_F(BuiltContentTest, TheBootsGroupsLoadFromTheBuiltHostTree) {
    fetchInto(true);
    fetchInto(false);
    loadGroup("common");
    loadGroup("hall");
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
    std::string failure;
    bundles->LoadAssetBundle(
        "common", "ui", nullptr, [&](const std::string& b, const std::string& e) { failure = b + ": " + e; },
        false);
    ASSERT_TRUE(pumpUntil([&] { return bundles->IsFinsh("common", "ui") || !failure.empty(); }));
    ASSERT_TRUE(failure.empty()) << failure;
    uikit::Package* common = AssetUtil::GetUIPackage("Assets/Res/common/ui/common", "common", "ui");
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common, uikit::Package::getByName(common->name()));
}

}  // namespace
