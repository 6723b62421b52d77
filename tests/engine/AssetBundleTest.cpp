/*
 * Exercises bundles made in code instead of from bytes: Create registers an empty bundle under a
 * name, AddPrefab and AddAsset fill it, and the Load calls find entries by name and type. The
 * registry of open bundles is shared by the whole engine, hence the reset around each test.
 */
#include <gtest/gtest.h>

#include "engine/AssetBundle.h"
#include "engine/AudioClip.h"
#include "engine/Engine.h"

using namespace engine;

namespace {

class AssetBundleTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::reset(); }
    void TearDown() override { Engine::reset(); }
};

TEST_F(AssetBundleTest, AssetsAreFoundWithoutRegardToCaseAndByType) {
    AssetBundle* b = AssetBundle::Create("common/prefab");
    ASSERT_NE(b, nullptr);
    // The prefab is a function that builds the object under a given parent, run when it is
    // instantiated.
    b->AddPrefab({"pf_flods", [](Transform* parent) { return GameObject::New("coin", parent); }});
    auto clip = AudioClip::Create("click", 0.2f);
    b->AddAsset("mp3_click", clip);

    EXPECT_EQ(AssetBundle::GetLoaded("Common/Prefab"), b);
    auto prefab = b->LoadPrefab("PF_FLODS");
    ASSERT_NE(prefab, nullptr);
    GameObject* made = Instantiate(prefab->prefab);
    ASSERT_NE(made, nullptr);
    // The builder names its object "coin", but the clone is named after the prefab entry.
    EXPECT_EQ(made->name(), "pf_flods(Clone)");
    EXPECT_EQ(b->LoadAsset<AudioClip>("mp3_click"), clip);
    EXPECT_EQ(b->LoadPrefab("mp3_click"), nullptr);  // not a template
    EXPECT_EQ(b->LoadAsset("missing"), nullptr);
    EXPECT_EQ(b->GetAllAssetNames(), (std::vector<std::string>{"pf_flods", "mp3_click"}));
    EXPECT_EQ(b->KindOf("pf_flods"), AssetKind::Template);
    // No kind was passed to AddAsset; it follows from the object being an AudioClip.
    EXPECT_EQ(b->KindOf("MP3_CLICK"), AssetKind::Audio);
}

TEST_F(AssetBundleTest, ABundleIsOpenOnceAndUnloadingLeavesLoadedAssetsUsable) {
    AssetBundle* b = AssetBundle::Create("hall/ui");
    EXPECT_EQ(AssetBundle::Create("HALL/UI"), nullptr);
    auto text = std::make_shared<TextAsset>("hall", "<package/>");
    auto sub = std::make_shared<TextAsset>("hall_atlas", "");
    // The third argument lists sub-assets, so loading with them gives two objects.
    b->AddAsset("hall", text, {sub});
    EXPECT_EQ(b->LoadAssetWithSubAssets("hall").size(), 2u);
    auto held = b->LoadAsset<TextAsset>("hall");

    Ref<AssetBundle> handle(b);
    b->Unload(false);
    // The bundle object is gone, yet held keeps its bytes because Unload was given false.
    EXPECT_FALSE(handle);
    EXPECT_EQ(AssetBundle::GetLoaded("hall/ui"), nullptr);
    EXPECT_EQ(held->bytes, "<package/>");
    // Unload has freed the name, so the Create that was refused above now succeeds.
    EXPECT_NE(AssetBundle::Create("hall/ui"), nullptr);  // can be opened again

    Engine::reset();
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

}  // namespace
