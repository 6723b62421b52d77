/*
 * Builds asset bundles with AssetBundleWriter, opens the finished bytes from memory or disk, and
 * compares what the bundle hands out with what went in. The path is the same throughout: add
 * entries to a writer, call finish() for the byte string, pass it to LoadFromMemory or
 * LoadFromFile, then load assets by name. Open bundles are registered engine-wide by name, so a
 * name can be opened again only after Unload or Engine::reset(), and the fixture resets on both
 * sides of each test. The later tests follow loaded objects through sharing, unloading, loading
 * over frames and a changing file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/AssetBundle.h"
#include "engine/AssetBundleWriter.h"
#include "engine/AudioClip.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/VideoClip.h"

using namespace engine;

namespace {

class AssetBundleFileTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::reset(); }
    void TearDown() override { Engine::reset(); }

    // Finishes the writer and opens the result. Since it returns a value it can't use the ASSERT
    // macros, which need a void function, so a failure is only recorded here and callers must
    // check for null before going on.
    static AssetBundle* open(const AssetBundleWriter& w) {
        std::string error;
        std::string bytes = w.finish(&error);
        // An empty string is how finish() reports failure, with the reason in error.
        EXPECT_FALSE(bytes.empty()) << error;
        // The pointer is not the caller's to delete: the bundle lives until Unload or
        // Engine::reset().
        AssetBundle* b = AssetBundle::LoadFromMemory(std::move(bytes), &error);
        EXPECT_NE(b, nullptr) << error;
        return b;
    }

    // A bundle with an atlas, a UI package and a few plain assets.
    static AssetBundleWriter hallWriter() {
        // Five named entries. The sprites and package textures below are sub-assets, reached
        // through their entry and not listed as names of their own.
        AssetBundleWriter w("hall/hall.ab");
        w.addAtlas(
            "hall_atlas", 256, 128, "PNG-atlas",
            {{"btn_ok", {0, 0, 64, 32}}, {"btn_cancel", {64, 0, 64, 32}}, {"coin", {128, 16, 40, 40}}});
        // The two textures follow the package as its sub-assets, so loading "Hall" with sub-assets
        // gives three objects.
        w.addUIPackage("Hall", "<package id=\"h1\" name=\"Hall\"/>",
                       {{"Hall_atlas0", 512, 512, "PNG-0"}, {"Hall_atlas1", 64, 32, "PNG-1"}});
        w.addText("Config", "<config/>");
        // The bytes are no real image: size and content are stored as given, so 1280 x 720 with
        // 4096 filler bytes must come back just so.
        w.addTexture("bg", 1280, 720, std::string(4096, 'x'));
        w.addVideo("intro", "MP4-bytes");
        return w;
    }
};

// Every kind written and read back: the kind, the facts and the bytes come back as given.
TEST_F(AssetBundleFileTest, EveryKindComesBackAsWritten) {
    // One asset kind: add writes an entry, check inspects what LoadAssetWithSubAssets returns for
    // it, main asset first. The name must match the one add uses, because the loops below look the
    // entry up by it.
    struct Case {
        const char* name;
        AssetKind kind;
        std::function<void(AssetBundleWriter&)> add;
        std::function<void(const std::vector<std::shared_ptr<Object>>&)> check;
    };
    // The explicit length of 10 matters: the text starts with a zero byte, and without a length
    // the string would end there and be empty. The zero and the high byte show that content is not
    // treated as text.
    const std::string binary("\0\x01\xff\x7f bytes", 10);
    const Case cases[] = {
        {"text", AssetKind::Text, [](auto& w) { w.addText("text", "local x = 1"); },
         [](auto& got) {
             auto t = std::dynamic_pointer_cast<TextAsset>(got[0]);
             // A failed ASSERT in a check leaves only that lambda, which guards the dereferences
             // after it; the loop over the cases goes on.
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->name, "text");
             EXPECT_EQ(t->bytes, "local x = 1");
         }},
        {"bytes", AssetKind::Bytes, [&](auto& w) { w.addBytes("bytes", binary); },
         [&](auto& got) {
             auto t = std::dynamic_pointer_cast<TextAsset>(got[0]);
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->bytes, binary);
         }},
        {"texture", AssetKind::Texture, [&](auto& w) { w.addTexture("texture", 300, 200, binary); },
         [&](auto& got) {
             auto t = std::dynamic_pointer_cast<Texture2D>(got[0]);
             ASSERT_NE(t, nullptr);
             // Width and height differ, so swapping them on the way through would show.
             EXPECT_EQ(t->width, 300);
             EXPECT_EQ(t->height, 200);
             EXPECT_EQ(t->bytes, binary);
         }},
        {"atlas", AssetKind::Atlas,
         [&](auto& w) {
             // Four different numbers, so a rect whose fields were read back in the wrong order
             // can't pass.
             w.addAtlas("atlas", 64, 64, binary, {{"a", {1, 2, 3, 4}}});
         },
         [&](auto& got) {
             // Texture first, then the sprite; the size is asserted before got[1] is touched.
             ASSERT_EQ(got.size(), 2u);
             auto t = std::dynamic_pointer_cast<Texture2D>(got[0]);
             auto s = std::dynamic_pointer_cast<Sprite>(got[1]);
             ASSERT_TRUE(t && s);
             EXPECT_EQ(t->bytes, binary);
             EXPECT_EQ(s->rect, (PixelRect{1, 2, 3, 4}));
         }},
        {"template", AssetKind::Template,
         [](auto& w) { w.addTemplate("template", R"({"name":"pf_coin","children":[{"name":"glow"}]})"); },
         [](auto& got) {
             auto p = std::dynamic_pointer_cast<PrefabAsset>(got[0]);
             ASSERT_NE(p, nullptr);
             // A template is checked by making an object from it: the JSON name gains "(Clone)",
             // and the child it lists must exist under the new transform.
             GameObject* go = Instantiate(p->prefab);
             ASSERT_NE(go, nullptr);
             EXPECT_EQ(go->name(), "pf_coin(Clone)");
             EXPECT_NE(go->transform()->Find("glow"), nullptr);
         }},
        {"audio", AssetKind::Audio, [&](auto& w) { w.addAudio("audio", 1.5f, 22050, binary); },
         [&](auto& got) {
             auto a = std::dynamic_pointer_cast<AudioClip>(got[0]);
             ASSERT_NE(a, nullptr);
             EXPECT_EQ(a->name(), "audio");
             EXPECT_FLOAT_EQ(a->length(), 1.5f);
             EXPECT_EQ(a->frequency(), 22050);
             EXPECT_EQ(a->bytes, binary);
         }},
        {"package", AssetKind::UIPackage,
         [&](auto& w) {
             w.addUIPackage("package", "<package/>", {{"package_atlas0", 8, 4, binary}});
         },
         [&](auto& got) {
             ASSERT_EQ(got.size(), 2u);
             auto p = std::dynamic_pointer_cast<UIPackageAsset>(got[0]);
             auto t = std::dynamic_pointer_cast<Texture2D>(got[1]);
             ASSERT_TRUE(p && t);
             EXPECT_EQ(p->bytes, "<package/>");
             EXPECT_EQ(t->bytes, binary);
         }},
        {"video", AssetKind::Video, [&](auto& w) { w.addVideo("video", binary); },
         [&](auto& got) {
             auto v = std::dynamic_pointer_cast<VideoClip>(got[0]);
             ASSERT_NE(v, nullptr);
             EXPECT_EQ(v->name, "video");
             EXPECT_EQ(v->bytes, binary);
         }},
        {"AssetBundleManifest", AssetKind::Manifest,
         [](auto& w) {
             // No name is passed here: the entry goes under "AssetBundleManifest", which is why
             // the case carries that name.
             w.addManifest({{"hall/hall.ab", {"common/common.ab"}}, {"common/common.ab", {}}});
         },
         [](auto& got) {
             auto m = std::dynamic_pointer_cast<AssetBundleManifest>(got[0]);
             ASSERT_NE(m, nullptr);
             // Bundles are listed in the order they were written, not sorted.
             EXPECT_EQ(m->GetAllAssetBundles(),
                       (std::vector<std::string>{"hall/hall.ab", "common/common.ab"}));
             EXPECT_EQ(m->GetDirectDependencies("hall/hall.ab"),
                       (std::vector<std::string>{"common/common.ab"}));
         }},
    };

    // Each alone, then all in one bundle (entries must not bleed into each other).
    AssetBundleWriter all("all");
    // Each case goes into a bundle of its own and into the shared one. The single bundles stay
    // open together until TearDown, which works because each has its own name, such as "one/text".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssetBundleWriter w(std::string("one/") + c.name);
        c.add(w);
        c.add(all);
        AssetBundle* b = open(w);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->KindOf(c.name), c.kind);
        c.check(b->LoadAssetWithSubAssets(c.name));
    }
    // Opened only now, after the loop has added all the cases to it.
    AssetBundle* b = open(all);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), "all");
    // Nine cases give nine names and nine assets: the atlas's sprite and the package's texture are
    // not counted, so LoadAllAssets returns main assets only.
    EXPECT_EQ(b->GetAllAssetNames().size(), std::size(cases));
    EXPECT_EQ(b->LoadAllAssets().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("together: ") + c.name);
        EXPECT_EQ(b->KindOf(c.name), c.kind);
        c.check(b->LoadAssetWithSubAssets(c.name));
    }
}

TEST_F(AssetBundleFileTest, NamesMatchWithoutRegardToCaseAndKeepTheirSpelling) {
    AssetBundle* b = open(hallWriter());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(AssetBundle::GetLoaded("HALL/Hall.AB"), b);
    EXPECT_TRUE(b->Contains("HALL_ATLAS"));
    // The entry was written as "Config"; both other spellings must lead to one and the same
    // object.
    EXPECT_EQ(b->LoadAsset("config"), b->LoadAsset("CONFIG"));
    EXPECT_NE(b->LoadAsset<TextAsset>("config"), nullptr);
    EXPECT_EQ(b->KindOf("hall"), AssetKind::UIPackage);
    EXPECT_EQ(b->LoadAsset("nothing"), nullptr);
    // An unknown name gives null from LoadAsset but an empty list here.
    EXPECT_TRUE(b->LoadAssetWithSubAssets("nothing").empty());
    // Names come in the order they were added, in their original spelling, although lookups ignore
    // case.
    EXPECT_EQ(b->GetAllAssetNames(),
              (std::vector<std::string>{"hall_atlas", "Hall", "Config", "bg", "intro"}));

    // The engine refuses a second bundle of the same name, in any spelling.
    std::string error;
    // This writer has no entries at all, so the refusal rests on the name alone.
    AssetBundleWriter again("HALL/HALL.AB");
    EXPECT_EQ(AssetBundle::LoadFromMemory(again.finish(), &error), nullptr);
    EXPECT_NE(error.find("open already"), std::string::npos) << error;
}

TEST_F(AssetBundleFileTest, AnAtlasGivesItsTextureThenItsSpritesOnIt) {
    AssetBundle* b = open(hallWriter());
    ASSERT_NE(b, nullptr);
    auto all = b->LoadAssetWithSubAssets("hall_atlas");
    // One texture and three sprites make four.
    ASSERT_EQ(all.size(), 4u);
    auto tex = std::dynamic_pointer_cast<Texture2D>(all[0]);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex, b->LoadAsset("hall_atlas"));
    EXPECT_EQ(tex->bytes, "PNG-atlas");
    const std::vector<std::pair<std::string, PixelRect>> want = {
        {"btn_ok", {0, 0, 64, 32}}, {"btn_cancel", {64, 0, 64, 32}}, {"coin", {128, 16, 40, 40}}};
    for (size_t i = 0; i < want.size(); ++i) {
        // Index 0 is the texture, so sprite i sits at i + 1, in the order the atlas listed them.
        auto s = std::dynamic_pointer_cast<Sprite>(all[i + 1]);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->name, want[i].first);
        // Sprites point to the very texture object the atlas loads as, not to a copy.
        EXPECT_EQ(s->texture, tex);
        EXPECT_EQ(s->rect, want[i].second);
        EXPECT_EQ(s->textureRect, want[i].second);
        EXPECT_EQ(s->width, want[i].second.width);
    }

    auto package = b->LoadAssetWithSubAssets("hall");
    ASSERT_EQ(package.size(), 3u);
    EXPECT_EQ(std::dynamic_pointer_cast<UIPackageAsset>(package[0])->bytes,
              "<package id=\"h1\" name=\"Hall\"/>");
    // Index 0 is the package and 1 is Hall_atlas0, so index 2 must be the second texture.
    auto atlas1 = std::dynamic_pointer_cast<Texture2D>(package[2]);
    ASSERT_NE(atlas1, nullptr);
    EXPECT_EQ(atlas1->name, "Hall_atlas1");
    EXPECT_EQ(atlas1->width, 64);
    EXPECT_EQ(atlas1->bytes, "PNG-1");
}

TEST_F(AssetBundleFileTest, LoadedAssetsAreSharedUntilNobodyHoldsThem) {
    AssetBundle* b = open(hallWriter());
    ASSERT_NE(b, nullptr);
    auto bg = b->LoadAsset<Texture2D>("bg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(b->LoadAsset("bg"), bg);  // the same object, not a second copy
    // Index 1 is the first sprite, btn_ok. The returned list dies with this statement, so the test
    // holds just this sprite, and through it the atlas texture.
    auto sprite = std::dynamic_pointer_cast<Sprite>(b->LoadAssetWithSubAssets("hall_atlas")[1]);
    // The id is kept instead of a pointer: a pointer would hold the asset alive, and a bare
    // address could be reused by the object made later.
    const int configId = b->LoadAsset("Config")->instanceId();  // loaded, then let go
    b->LoadAsset("intro");

    // Dropped: what only the bundle holds (Config, intro); kept: bg, and the atlas through its sprite.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 2);
    EXPECT_EQ(b->LoadAsset("bg"), bg);
    EXPECT_EQ(b->LoadAsset("hall_atlas"), sprite->texture);
    auto config = b->LoadAsset<TextAsset>("Config");
    EXPECT_NE(config->instanceId(), configId);  // made again
    EXPECT_EQ(config->bytes, "<config/>");

    // Unloading an asset empties it in place; the bundle refills that same object when asked again.
    Resources::UnloadAsset(bg);
    // Only the bytes go; the size stays, and holders of bg keep a valid object.
    EXPECT_TRUE(bg->bytes.empty());
    EXPECT_EQ(bg->width, 1280);
    EXPECT_EQ(b->LoadAsset("bg"), bg);
    EXPECT_EQ(bg->bytes, std::string(4096, 'x'));

    // Once its last sprite is let go, the atlas counts as unused (its sprites' hold on it aside).
    const int atlasId = sprite->texture->instanceId();
    sprite.reset();
    // bg and config are still held by the test, so the atlas is the one thing to drop; its sprites
    // go with it without being counted.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1);
    EXPECT_NE(b->LoadAsset("hall_atlas")->instanceId(), atlasId);
}

TEST_F(AssetBundleFileTest, UnloadKeepsOrEmptiesWhatIsHeld) {
    // Both rounds open the same bundle name, which works only because Unload in the first round
    // frees it.
    for (bool unloadAll : {false, true}) {
        SCOPED_TRACE(unloadAll ? "Unload(true)" : "Unload(false)");
        AssetBundle* b = open(hallWriter());
        ASSERT_NE(b, nullptr);
        auto atlas = b->LoadAssetWithSubAssets("hall_atlas");
        auto package = b->LoadAssetWithSubAssets("hall");
        auto video = b->LoadAsset<VideoClip>("intro");
        // Ref turns false once the bundle is gone. After Unload the raw pointer b must not be
        // used, so the checks go through the handle and the name lookup.
        Ref<AssetBundle> handle(b);
        b->Unload(unloadAll);
        EXPECT_FALSE(handle);
        EXPECT_EQ(AssetBundle::GetLoaded("hall/hall.ab"), nullptr);

        auto tex = std::dynamic_pointer_cast<Texture2D>(atlas[0]);
        auto sprite = std::dynamic_pointer_cast<Sprite>(atlas[1]);
        EXPECT_EQ(sprite->texture, tex);  // objects stay whole either way
        EXPECT_EQ(tex->width, 256);
        // Unload(false) leaves the bytes with whoever holds the asset, Unload(true) empties them,
        // so empty() must equal the flag. The same holds for the package, its texture and the
        // video.
        EXPECT_EQ(tex->bytes.empty(), unloadAll);
        EXPECT_EQ(std::dynamic_pointer_cast<TextAsset>(package[0])->bytes.empty(), unloadAll);
        EXPECT_EQ(std::dynamic_pointer_cast<Texture2D>(package[1])->bytes.empty(), unloadAll);
        EXPECT_EQ(video->bytes.empty(), unloadAll);
    }
}

// Loads spread over frames; the request sees only what the frames did.
TEST_F(AssetBundleFileTest, LoadAllAssetsAsyncAdvancesWithTheFrames) {
    AssetBundleWriter w("many");
    // Entries t0 to t9, each holding its own number as text, so an asset's place in the result can
    // be checked by its content.
    for (int i = 0; i < 10; ++i)
        w.addText("t" + std::to_string(i), std::to_string(i));
    AssetBundle* b = open(w);
    ASSERT_NE(b, nullptr);
    // Loaded before the request starts, to show that the request hands out this same object and
    // not a second one.
    auto held = b->LoadAsset("t3");
    auto request = b->LoadAllAssetsAsync();
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->progress(), 0);

    int frames = 0;
    float last = 0;
    // The limit of 100 frames makes a request that never finishes fail the checks below instead of
    // hanging the run.
    while (!request->isDone() && frames < 100) {
        Engine::step();
        ++frames;
        // Strictly greater: each frame has to move the request forward, or this fails.
        EXPECT_GT(request->progress(), last);
        last = request->progress();
        if (!request->isDone()) {
            // While the request runs it shows no assets, even those already loaded.
            EXPECT_TRUE(request->allAssets().empty());
        }
    }
    // More than one frame proves the work is spread and not done in the first step.
    EXPECT_GT(frames, 1);
    EXPECT_EQ(request->progress(), 1);
    ASSERT_EQ(request->allAssets().size(), 10u);
    // Results keep the order of the entries, so index 3 is t3.
    EXPECT_EQ(request->allAssets()[3], held);
    EXPECT_EQ(std::dynamic_pointer_cast<TextAsset>(request->allAssets()[9])->bytes, "9");

    // A request whose bundle goes away ends with what it had; a reset drops a pending one.
    auto cut = b->LoadAllAssetsAsync();
    // One frame loads some of the ten assets but not all, so the Unload that follows catches the
    // request halfway.
    Engine::step();
    b->Unload(false);
    // A cut request counts as done although its progress stays below 1, so isDone() alone doesn't
    // mean that everything was loaded.
    EXPECT_TRUE(cut->isDone());
    EXPECT_LT(cut->progress(), 1);
    EXPECT_FALSE(cut->allAssets().empty());
    EXPECT_LT(cut->allAssets().size(), 10u);
    // One more frame after the bundle is gone, to check that the frame loop copes with the ended
    // request.
    Engine::step();

    // finish() leaves the writer usable, so the same w is opened again; the name "many" is free
    // since the Unload above.
    AssetBundle* again = open(w);
    ASSERT_NE(again, nullptr);
    auto dropped = again->LoadAllAssetsAsync();
    Engine::reset();
    Engine::runFrames(3);
    // Unlike Unload, a reset doesn't mark the request as done, so code waiting on isDone() would
    // wait forever.
    EXPECT_FALSE(dropped->isDone());
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetBundleFileTest, TheSameContentMakesTheSameFileWhichOpensFromDisk) {
    std::string first = hallWriter().finish();
    ASSERT_FALSE(first.empty());
    // Two writers built separately must agree byte for byte, so nothing that varies between runs
    // of the writer may enter the file.
    EXPECT_EQ(hallWriter().finish(), first);

    auto path =
        std::filesystem::temp_directory_path() / ("bundle-test-" + std::to_string(::getpid()) + ".ab");
    // The stream closes when the lambda returns, so the bytes are written out before the next
    // open. Truncating changes the existing file in place, which the second half of this test
    // needs.
    auto write = [&](const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    };
    write(first);
    std::string error;
    AssetBundle* b = AssetBundle::LoadFromFile(path.string(), &error);
    ASSERT_NE(b, nullptr) << error;
    std::filesystem::remove(path);  // what is open stays readable
    // bg was not loaded before the file was removed, so these bytes are fetched afterwards.
    EXPECT_EQ(b->LoadAsset<Texture2D>("bg")->bytes, std::string(4096, 'x'));
    EXPECT_EQ(b->LoadAssetWithSubAssets("hall").size(), 3u);
    // Needed before the second open below: the file holds the same bundle name, which would be
    // refused while this one is open.
    b->Unload(false);

    // A file rewritten in place under an open bundle: what was loaded stays, nothing more is read.
    write(first);
    b = AssetBundle::LoadFromFile(path.string(), &error);
    ASSERT_NE(b, nullptr) << error;
    auto config = b->LoadAsset<TextAsset>("Config");
    // A valid bundle with a Config of its own, so a read from the changed file would return
    // "changed" and be noticed.
    AssetBundleWriter other("other");
    other.addText("Config", "changed");
    write(other.finish());
    EXPECT_EQ(b->LoadAsset("Config"), config);
    EXPECT_EQ(config->bytes, "<config/>");
    // intro had not been loaded before the rewrite, so it must come back null, not as bytes cut
    // from the new content.
    EXPECT_EQ(b->LoadAsset("intro"), nullptr);
    std::filesystem::remove(path);

    EXPECT_EQ(AssetBundle::LoadFromFile(path.string(), &error), nullptr);
    // The error has to name the path that could not be opened.
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_EQ(AssetBundle::LoadFromFile(path.parent_path().string(), &error), nullptr);  // a folder
}

}  // namespace
