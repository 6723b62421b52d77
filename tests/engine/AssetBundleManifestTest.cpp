/*
 * Checks how a manifest turns each bundle's direct dependencies into a full load order, and that a
 * manifest survives being written into a bundle. Most cases build AssetBundleManifest straight
 * from a list; the last goes through AssetBundleWriter and LoadFromMemory and so needs the engine
 * reset around it.
 */
#include <gtest/gtest.h>

#include "engine/AssetBundle.h"
#include "engine/AssetBundleManifest.h"
#include "engine/AssetBundleWriter.h"
#include "engine/Engine.h"

using namespace engine;

namespace {

using Names = std::vector<std::string>;

TEST(AssetBundleManifestTest, AllDependenciesComeOnceAndBeforeTheirDependants) {
    // game -> {slots, hall}; slots -> {ui, common}; hall -> {ui}; ui -> {common}: a diamond over ui.
    AssetBundleManifest m({{"game/game.ab", {"slots/slots.ab", "hall/hall.ab"}},
                           {"slots/slots.ab", {"ui/ui.ab", "common/common.ab"}},
                           {"hall/hall.ab", {"ui/ui.ab"}},
                           {"ui/ui.ab", {"common/common.ab"}},
                           {"common/common.ab", {}}});
    // Walking depth first: slots leads to ui, which leads to common, so common, ui and slots are
    // listed in that order; hall follows, its ui being listed already. The bundle asked about is
    // left out.
    EXPECT_EQ(m.GetAllDependencies("game/game.ab"),
              (Names{"common/common.ab", "ui/ui.ab", "slots/slots.ab", "hall/hall.ab"}));
    EXPECT_EQ(m.GetAllDependencies("hall/hall.ab"), (Names{"common/common.ab", "ui/ui.ab"}));
    EXPECT_EQ(m.GetDirectDependencies("game/game.ab"), (Names{"slots/slots.ab", "hall/hall.ab"}));
    EXPECT_TRUE(m.GetAllDependencies("common/common.ab").empty());
    // Unknown names give an empty list, the same answer as a bundle without dependencies.
    EXPECT_TRUE(m.GetAllDependencies("nowhere.ab").empty());
    EXPECT_TRUE(m.GetDirectDependencies("nowhere.ab").empty());
    EXPECT_EQ(m.GetAllAssetBundles().size(), 5u);
}

TEST(AssetBundleManifestTest, ACycleIsCutWhereItCloses) {
    // a -> b -> c -> a, and c -> d; a bundle listed as a dependency but not as an entry still counts.
    AssetBundleManifest m({{"a", {"b"}}, {"b", {"c"}}, {"c", {"a", "d", "x"}}, {"d", {"b"}}});
    // From a through b to c: c's link back to a is skipped, d comes out first as its b is still
    // being visited, then x, and then c and b on the way back.
    EXPECT_EQ(m.GetAllDependencies("a"), (Names{"d", "x", "c", "b"}));
    // Starting at c the cut falls elsewhere: a leads to b, whose link to c is skipped, giving b,
    // a, then d and x.
    EXPECT_EQ(m.GetAllDependencies("c"), (Names{"b", "a", "d", "x"}));
    AssetBundleManifest self({{"s", {"s", ""}}});
    EXPECT_TRUE(self.GetAllDependencies("s").empty());
}

TEST(AssetBundleManifestTest, TheManifestBundleHoldsItUnderItsName) {
    // There is no fixture here, so the test resets the engine itself, before and after.
    Engine::reset();
    AssetBundleWriter w("Android");
    w.addManifest({{"hall/hall.ab", {"common/common.ab"}}, {"common/common.ab", {}}});
    AssetBundle* b = AssetBundle::LoadFromMemory(w.finish());
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->Contains("AssetBundleManifest"));
    EXPECT_EQ(b->KindOf("AssetBundleManifest"), AssetKind::Manifest);
    auto m = b->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetAllDependencies("hall/hall.ab"), (Names{"common/common.ab"}));
    Engine::reset();
}

}  // namespace
