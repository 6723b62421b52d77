#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BuiltHostFixture.h"
#include "HotUpdateLoad.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetUtil.h"
#include "core/PathUtil.h"
#include "engine/AssetBundle.h"
#include "engine/Engine.h"
#include "uikit/Package.h"

namespace {

namespace fs = std::filesystem;

// The client's own content as the build made it, served by the test server and loaded the way the
// boot loads it: the manifest, the version file, then the groups "common" and "hall".
class BuiltContentTest : public BuiltHostFixture {
protected:
    void SetUp() override {
        engine::Engine::reset();
        serveBuiltHost("built-content");
    }
    void TearDown() override {
        engine::Engine::reset();
        stopServing();
    }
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
