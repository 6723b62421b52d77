/*
 * Tests the static AssetUtil front over AssetBundleManager, and the two users above it: the UI
 * toolkit and the effect templates. SetUp publishes one group with two folders and waits until
 * both are loaded, so the lookups in the tests can answer at once. The last test replaces the
 * manager's load from script and shows that lookups from script and from C++ both pass through the
 * replacement.
 */
#include <memory>
#include <string>
#include <vector>

#include "BundleHostFixture.h"
#include "assets/AssetBundleManager.h"
#include "assets/AssetUtil.h"
#include "assets/BundlePrefabSource.h"
#include "core/ScopedService.h"
#include "engine/AssetBundle.h"
#include "script/Hotfix.h"
#include "script/State.h"
#include "ui/EffectUtil.h"
#include "uikit/Button.h"
#include "uikit/Package.h"
#include "uikit/Root.h"
#include "uikit/Window.h"

using bundlehost::pumpUntil;

namespace {

// The group "hall" loaded: its folder "hall" (a text, an atlas, a template) and its folder "ui"
// (the UI package "Main").
class AssetUtilTest : public bundlehost::BundleHostTest {
protected:
    void SetUp() override {
        BundleHostTest::SetUp();
        addBundle(
            {"hall/hall.ab", {}, [](auto& w) {
                 w.addText("greeting", "hello");
                 // Two sprites side by side in a 64 by 32 texture: "coin" covers x 0 to 32 and
                 // "gem" x 32 to 64. Later checks rely on these sizes.
                 w.addAtlas("icons", 64, 32, "png", {{"coin", {0, 0, 32, 32}}, {"gem", {32, 0, 32, 32}}});
                 w.addTemplate("pf_star", R"({"name": "pf_star"})");
             }});
        addBundle({"hall/ui.ab", {}, [](auto& w) {
                       w.addUIPackage("Main", bundlehost::panelPackageXml("h4ll0001", "Main"));
                   }});
        addScene("hall", "hall", "hall/hall.ab");
        addScene("hall", "ui", "hall/ui.ab");
        publish();
        loadHotUpdate();
        // The folders load one after the other, each waited for before the next starts.
        // ASSERT_TRUE in SetUp keeps the test body from running when a folder does not load.
        for (const char* folder : {"hall", "ui"}) {
            AssetBundleManager::Instance()->LoadAssetBundle("hall", folder, {}, {});
            ASSERT_TRUE(pumpUntil([&] { return AssetBundleManager::Instance()->IsFinsh("hall", folder); }));
        }
    }
    void TearDown() override {
        // Replacements made from script would otherwise last into the next test.
        script::clearHotfixes();
        BundleHostTest::TearDown();
    }
};

}  // namespace

TEST_F(AssetUtilTest, NamesAreLowerCasedExceptForSubAssets) {
    // The mixed-case scene, folder and asset names all find entries that were added in lower case.
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(
        AssetUtil::GetAsset("Assets/Res/Hall", "HALL", "Hall", "Greeting"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->bytes, "hello");
    EXPECT_EQ(AssetUtil::GetAssetPrefab("Hall", "HALL", "PF_Star", true),
              AssetBundleManager::Instance()->LoadAsset("hall", "hall", "pf_star"));

    // This call takes the names as given, so "HALL" is an unknown scene and the result is empty,
    // with a log line.
    EXPECT_TRUE(AssetUtil::LoadAssetWithSubAssets("HALL", "hall", "icons").empty());
    EXPECT_TRUE(logged("no such scene: HALL"));
    // Three objects: the atlas texture and its two sprites.
    EXPECT_EQ(AssetUtil::LoadAssetWithSubAssets("hall", "hall", "icons").size(), 3u);

    auto texture = AssetUtil::GetAssetTexture("Hall", "Hall", "Icons", ".png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 64);
    // "Greeting" exists but is a text, so the typed lookup gives null and not an object of the
    // wrong type.
    EXPECT_EQ(AssetUtil::GetAssetTexture("Hall", "Hall", "Greeting", ".png"), nullptr);

    // Unloading goes to the cached asset under the lower-cased names.
    AssetUtil::UnloadAsset(nullptr, "HALL", "Hall", "GREETING", ".txt");
    // The variable still holds the object, so empty bytes show that the unload reached the cached
    // asset itself.
    EXPECT_TRUE(text->bytes.empty());
}

TEST_F(AssetUtilTest, FindSpriteFormAtlasGivesTheSpriteAndTheAtlasTexture) {
    std::shared_ptr<engine::Texture2D> t2d;
    auto gem = AssetUtil::FindSpriteFormAtlas("hall", "hall", "icons", "gem", t2d);
    ASSERT_NE(gem, nullptr);
    ASSERT_NE(t2d, nullptr);
    // The sprite and the out parameter share one texture object; the pointers are compared, not
    // the contents.
    EXPECT_EQ(gem->texture, t2d);
    EXPECT_EQ(gem->rect, (engine::PixelRect{32, 0, 32, 32}));
    EXPECT_EQ(AssetUtil::FindSpriteFormAtlas("hall", "hall", "icons", "ruby", t2d), nullptr);

    // Not a texture first: t2d is left as it was.
    const auto before = t2d;
    EXPECT_EQ(AssetUtil::FindSpriteFormAtlas("hall", "hall", "greeting", "gem", t2d), nullptr);
    EXPECT_EQ(t2d, before);
}

TEST_F(AssetUtilTest, TheUIPackageOfABundleDrivesAToolkitWindow) {
    uikit::Package* pkg = AssetUtil::GetUIPackage("Assets/Res/Hall/ui/main", "Hall", "UI");
    ASSERT_NE(pkg, nullptr);
    EXPECT_EQ(pkg->name(), "Main");
    // Other spellings of the scene and folder give the same pointer, so the package is not built a
    // second time.
    EXPECT_EQ(AssetUtil::GetUIPackage("Assets/Res/Hall/ui/main", "hall", "ui"), pkg);  // registered once

    auto* window = uikit::create<uikit::Window>();
    // If the package has no "Panel" or it is not a Component, the cast gives null, which the next
    // check catches.
    window->setContentPane(dynamic_cast<uikit::Component*>(pkg->createObject("Panel")));
    ASSERT_NE(window->contentPane(), nullptr);
    window->show();
    auto* ok = window->contentPane()->getChild<uikit::Button>("btn_ok");
    ASSERT_NE(ok, nullptr);
    int clicks = 0;
    ok->onClick.add([&] { ++clicks; });
    EXPECT_TRUE(uikit::Root::inst()->click(ok));
    EXPECT_EQ(clicks, 1);

    EXPECT_EQ(AssetUtil::GetUIPackage("Assets/Res/Hall/ui/main", "Hall", "Nope"), nullptr);
    EXPECT_TRUE(logged("sceneName Hall package Nope AB is null"));
}

TEST_F(AssetUtilTest, TheBundleSourceGivesTheEffectsTheirTemplates) {
    // The scope begins without a prefab source, so a template found below can come just from what
    // install() puts in.
    services::ScopedService<PrefabSource> none(nullptr);
    BundlePrefabSource::install();
    auto star = EffectUtil::loadPrefab("Hall", "Hall", "PF_Star", false);
    ASSERT_NE(star, nullptr);
    // The name comes from the template's own text, which shows that the text was parsed.
    EXPECT_EQ(star->prefab.name, "pf_star");
    EXPECT_EQ(EffectUtil::loadPrefab("hall", "hall", "pf_none", false), nullptr);
}

TEST_F(AssetUtilTest, ScriptsReachTheFrontAndReplaceTheManagersLoads) {
    const script::State& lua = script::State::shared();
    // The replacement maps "alias" to "greeting" and passes on to base_LoadAsset, the load it
    // replaced. The script asks for "Alias"; the front lower-cases it before the manager's method
    // compares it.
    ASSERT_TRUE(lua.run(R"(
        hotfix("AssetBundleManager", "LoadAsset", function(self, scene, folder, asset)
            if asset == "alias" then asset = "greeting" end
            return self:base_LoadAsset(scene, folder, asset)
        end)
        found = AssetUtil.GetAsset("", "Hall", AssetUtil.HALL, "Alias")
    )",
                        "util"));
    EXPECT_NE(lua.globals().get<engine::Object*>("found").value_or(nullptr), nullptr);
    // No asset is called "alias", so a result here means that the C++ call went through the
    // script's replacement as well.
    auto text =
        std::dynamic_pointer_cast<engine::TextAsset>(AssetUtil::GetAsset("", "hall", "hall", "alias"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->bytes, "hello");
}
