#include <gtest/gtest.h>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assets/VersionData.h"
#include "assets/VersionSignature.h"
#include "contentbuilder/ContentBuilder.h"
#include "engine/AssetBundle.h"
#include "engine/AssetBundleManifest.h"
#include "engine/AudioClip.h"
#include "engine/Engine.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "skeleton/SkeletonAnimation.h"
#include "uikit/Package.h"

namespace fs = std::filesystem;

namespace {

using Tree = std::map<std::string, std::string>;

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Every file below `dir` by its relative path, with its bytes.
Tree tree(const fs::path& dir) {
    Tree out;
    if (!fs::exists(dir)) return out;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).generic_string()] = read(e.path());
    return out;
}

const fs::path kFixture = fs::path(SLOT_TEST_DIR) / "fixtures";
const std::string kStreaming = "Android/1_0_3/StreamingAssets/";

class ContentBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        root = fs::temp_directory_path() / ("slot-contentbuilder-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        engine::Engine::reset();
        fs::remove_all(root);
    }

    // A writable copy of the fixture's content below `at`.
    static fs::path copyFixture(const fs::path& at) {
        fs::create_directories(at);
        fs::copy(kFixture / "content", at / "content", fs::copy_options::recursive);
        return at / "content";
    }
    static bool build(const fs::path& content, const fs::path& at, std::string* error = nullptr) {
        return ContentBuilder::build(content.string(), (at / "host").string(), (at / "embed").string(),
                                     (at / "cache").string(), error);
    }
    static fs::path hostStreaming(const fs::path& at) { return at / "host" / kStreaming; }
    static VersionData version(const fs::path& at) {
        auto v = VersionData::FromJson(read(hostStreaming(at) / "a_version.json"));
        EXPECT_TRUE(v);
        return v.value_or(VersionData{});
    }
    static const VersionFileInfo* entry(const VersionData& v, const std::string& bundleName) {
        for (const VersionFileInfo& f : v.files)
            if (f.bundleName == bundleName) return &f;
        return nullptr;
    }

    fs::path root;
};

TEST_F(ContentBuilderTest, BuildsTheFixtureIntoTheHostTreeWithTheHandCheckedVersionFile) {
    std::string error;
    ASSERT_TRUE(build(kFixture / "content", root, &error)) << error;

    // fixtures/expected_a_version.json was written by hand from the built files: `md5sum` of each
    // file below StreamingAssets/ (each digest byte then written without its leading zero by a
    // one-line python: ''.join('%x' % b for b in bytes.fromhex(md5))), `stat -c %s` for the sizes,
    // the files in name order and one scene record per content folder. It holds the bundle bytes'
    // digests, so a change of the bundle format means writing it again the same way.
    EXPECT_EQ(read(hostStreaming(root) / "a_version.json"), read(kFixture / "expected_a_version.json"));

    const Tree host = tree(root / "host");
    std::vector<std::string> names;
    for (const auto& [name, bytes] : host)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Android/1_0_3/StreamingAssets/Android/Android",
                         "Android/1_0_3/StreamingAssets/Android/common/common.ab",
                         "Android/1_0_3/StreamingAssets/Android/common/localdb.ab",
                         "Android/1_0_3/StreamingAssets/Android/common/luascript.ab",
                         "Android/1_0_3/StreamingAssets/Android/common/ui.ab",
                         "Android/1_0_3/StreamingAssets/Android/hall/hall.ab",
                         "Android/1_0_3/StreamingAssets/a_version.json",
                         "ClientVersion.xml",
                     }));
    EXPECT_EQ(host.at("ClientVersion.xml"), read(kFixture / "content" / "ClientVersion.xml"));
}

TEST_F(ContentBuilderTest, TheEmbeddedCopyHoldsEveryBundleAndListsTheVersionFileToo) {
    std::string error;
    ASSERT_TRUE(build(kFixture / "content", root, &error)) << error;
    const fs::path embed = root / "embed" / "Android_embed";
    const std::string listing = read(embed / "embed_files.txt");
    EXPECT_EQ(listing,
              "Android_embed/common/common.ab\n"
              "Android_embed/common/localdb.ab\n"
              "Android_embed/common/luascript.ab\n"
              "Android_embed/common/ui.ab\n"
              "Android_embed/hall/hall.ab\n"
              "Android_embed/a_version.json\n");

    // Each listed file is the host's copy; nothing else is embedded.
    const Tree embedded = tree(embed);
    EXPECT_EQ(embedded.size(), 7u);
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        const std::string rel = line.substr(std::string("Android_embed/").size());
        const fs::path hostFile =
            rel == "a_version.json" ? hostStreaming(root) / rel : hostStreaming(root) / "Android" / rel;
        ASSERT_TRUE(embedded.count(rel)) << rel;
        EXPECT_EQ(embedded.at(rel), read(hostFile)) << rel;
    }
}

TEST_F(ContentBuilderTest, TheEmbedListChoosesTheGroupsTheAppCarries) {
    const fs::path content = copyFixture(root / "src");
    write(content / "embed.json", R"({"groups": ["common"]})");
    std::string error;
    ASSERT_TRUE(build(content, root, &error)) << error;
    const fs::path embed = root / "embed" / "Android_embed";
    EXPECT_EQ(read(embed / "embed_files.txt"),
              "Android_embed/common/common.ab\n"
              "Android_embed/common/localdb.ab\n"
              "Android_embed/common/luascript.ab\n"
              "Android_embed/common/ui.ab\n"
              "Android_embed/a_version.json\n");
    EXPECT_FALSE(fs::exists(embed / "hall"));
    // The host still serves every group, and the embedded version file is the host's.
    EXPECT_TRUE(fs::exists(hostStreaming(root) / "Android/hall/hall.ab"));
    EXPECT_EQ(read(embed / "a_version.json"), read(hostStreaming(root) / "a_version.json"));
}

TEST_F(ContentBuilderTest, ASigningKeySignsBothCopiesOfTheVersionFile) {
    const VersionSignature::KeyPair key = VersionSignature::generateKeyPair();
    std::string error;
    ASSERT_TRUE(ContentBuilder::build((kFixture / "content").string(), (root / "host").string(),
                                      (root / "embed").string(), (root / "cache").string(), &error,
                                      key.privatePem))
        << error;
    const std::string text = read(hostStreaming(root) / "a_version.json");
    const std::string signature = read(hostStreaming(root) / "a_version.json.sig");
    EXPECT_EQ(VersionSignature::verify(text, signature, key.publicKeyBase64), std::nullopt);
    const fs::path embed = root / "embed" / "Android_embed";
    EXPECT_EQ(read(embed / "a_version.json.sig"), signature);
    EXPECT_NE(read(embed / "embed_files.txt").find("Android_embed/a_version.json.sig\n"), std::string::npos);

    // One md5 changed, another key, no signature: each refused.
    std::string tampered = text;
    tampered[tampered.find("\"md5\":\"") + 7] ^= 1;
    EXPECT_NE(VersionSignature::verify(tampered, signature, key.publicKeyBase64), std::nullopt);
    EXPECT_NE(VersionSignature::verify(text, signature, VersionSignature::generateKeyPair().publicKeyBase64),
              std::nullopt);
    EXPECT_NE(VersionSignature::verify(text, "", key.publicKeyBase64), std::nullopt);

    // A key that is not one fails the build and leaves the trees as they were.
    const Tree before = tree(root / "host");
    EXPECT_FALSE(
        ContentBuilder::build((kFixture / "content").string(), (root / "host").string(),
                              (root / "embed").string(), (root / "cache").string(), &error,
                              "-----BEGIN PRIVATE KEY-----\nnot a key\n-----END PRIVATE KEY-----\n"));
    EXPECT_NE(error.find("signing key"), std::string::npos) << error;
    EXPECT_EQ(tree(root / "host"), before);
}

TEST_F(ContentBuilderTest, TheBundlesHoldTheirAssetsAndTheManifestTheirDependencies) {
    std::string error;
    ASSERT_TRUE(build(kFixture / "content", root, &error)) << error;
    const fs::path platform = hostStreaming(root) / "Android";

    engine::AssetBundle* manifestBundle =
        engine::AssetBundle::LoadFromFile((platform / "Android").string(), &error);
    ASSERT_NE(manifestBundle, nullptr) << error;
    EXPECT_EQ(manifestBundle->name(), "Android");
    auto manifest = manifestBundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
    ASSERT_NE(manifest, nullptr);
    EXPECT_EQ(manifest->GetAllAssetBundles(),
              (std::vector<std::string>{"common/common.ab", "common/localdb.ab", "common/luascript.ab",
                                        "common/ui.ab", "hall/hall.ab"}));
    EXPECT_EQ(manifest->GetDirectDependencies("common/common.ab"),
              (std::vector<std::string>{"common/localdb.ab", "common/luascript.ab"}));
    EXPECT_EQ(manifest->GetAllDependencies("hall/hall.ab"),
              (std::vector<std::string>{"common/localdb.ab", "common/luascript.ab", "common/common.ab"}));
    EXPECT_TRUE(manifest->GetDirectDependencies("common/ui.ab").empty());

    using engine::AssetKind;
    struct Case {
        const char* bundle;
        std::vector<std::pair<std::string, AssetKind>> assets;  // in name order
    } cases[] = {
        {"common/common.ab", {{"icons", AssetKind::Atlas}}},
        {"common/localdb.ab", {{"User", AssetKind::Text}}},
        {"common/luascript.ab", {{"Language.lua", AssetKind::Text}}},
        {"common/ui.ab", {{"Common", AssetKind::UIPackage}}},
        {"hall/hall.ab",
         {{"banner", AssetKind::Texture},
          {"click", AssetKind::Audio},
          {"hall", AssetKind::Text},
          {"intro.mp4", AssetKind::Video},
          {"notes.bin", AssetKind::Bytes},
          {"pf_star", AssetKind::Template}}},
    };
    std::map<std::string, engine::AssetBundle*> opened;
    for (const Case& c : cases) {
        engine::AssetBundle* b = engine::AssetBundle::LoadFromFile((platform / c.bundle).string(), &error);
        ASSERT_NE(b, nullptr) << c.bundle << ": " << error;
        EXPECT_EQ(b->name(), c.bundle);
        std::vector<std::string> names = b->GetAllAssetNames();
        std::sort(names.begin(), names.end());
        ASSERT_EQ(names.size(), c.assets.size()) << c.bundle;
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(names[i], c.assets[i].first) << c.bundle;
            EXPECT_EQ(b->KindOf(names[i]), c.assets[i].second) << c.bundle << " " << names[i];
        }
        opened[c.bundle] = b;
    }

    const fs::path content = kFixture / "content";
    auto user = opened["common/localdb.ab"]->LoadAsset<engine::TextAsset>("User");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->bytes, read(content / "common/localdb/User.xml"));

    // The atlas: its texture at the picture's header size, then its sprites.
    auto icons = opened["common/common.ab"]->LoadAssetWithSubAssets("icons");
    ASSERT_EQ(icons.size(), 3u);
    auto texture = std::dynamic_pointer_cast<engine::Texture2D>(icons[0]);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 8);
    EXPECT_EQ(texture->height, 4);
    EXPECT_EQ(texture->bytes, read(content / "common/common/icons.png"));
    auto second = std::dynamic_pointer_cast<engine::Sprite>(icons[2]);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name, "icon_b");
    EXPECT_EQ(second->rect, (engine::PixelRect{4, 0, 4, 4}));

    // The package's image picture travels with it.
    auto common = opened["common/ui.ab"]->LoadAssetWithSubAssets("Common");
    ASSERT_EQ(common.size(), 2u);
    auto picture = std::dynamic_pointer_cast<engine::Texture2D>(common[1]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->name, "btn.png");
    EXPECT_EQ(picture->width, 4);
    EXPECT_EQ(picture->height, 2);

    auto banner = opened["hall/hall.ab"]->LoadAsset<engine::Texture2D>("banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->width, 6);
    EXPECT_EQ(banner->height, 3);

    // 800 samples at 8000 Hz.
    auto click = opened["hall/hall.ab"]->LoadAsset<engine::AudioClip>("click");
    ASSERT_NE(click, nullptr);
    EXPECT_FLOAT_EQ(click->length(), 0.1f);
    EXPECT_EQ(click->frequency(), 8000);
    EXPECT_NE(opened["hall/hall.ab"]->LoadPrefab("pf_star"), nullptr);
}

TEST_F(ContentBuilderTest, UnchangedContentBuildsTheSameBytesAndAChangeRaisesOnlyItsBundle) {
    const fs::path content = copyFixture(root);
    std::string error;
    ASSERT_TRUE(build(content, root, &error)) << error;
    const Tree host = tree(root / "host"), embed = tree(root / "embed");

    ASSERT_TRUE(build(content, root, &error)) << error;
    EXPECT_EQ(tree(root / "host"), host);
    EXPECT_EQ(tree(root / "embed"), embed);

    write(content / "hall/hall/hall.txt", "The lobby, again.\n");
    ASSERT_TRUE(build(content, root, &error)) << error;
    const VersionData v = version(root);
    ASSERT_EQ(v.files.size(), 6u);
    for (const VersionFileInfo& f : v.files)
        EXPECT_EQ(f.fileVersion, f.bundleName == "hall/hall.ab" ? 1 : 0) << f.bundleName;
    EXPECT_NE(entry(v, "hall/hall.ab")->md5, versionMd5Text(host.at(kStreaming + "Android/hall/hall.ab")));
    EXPECT_EQ(read(root / "embed/Android_embed/a_version.json"),
              read(hostStreaming(root) / "a_version.json"));
}

TEST_F(ContentBuilderTest, ABrokenContentTreeFailsWithAMessageAndLeavesThePreviousTrees) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> breakIt;
        const char* message;
    } cases[] = {
        {"missing dependency",
         [](const fs::path& c) {
             write(c / "hall/hall/bundle.json", R"({"dependencies": ["common/nothing.ab"]})");
         },
         "hall/hall.ab depends on common/nothing.ab, which is no bundle of the content"},
        {"cycle",
         [](const fs::path& c) {
             write(c / "common/localdb/bundle.json", R"({"dependencies": ["common/common.ab"]})");
         },
         "the bundles depend on each other in a cycle: common/common.ab -> common/localdb.ab -> "
         "common/common.ab"},
        {"dependencies not a list",
         [](const fs::path& c) {
             write(c / "hall/hall/bundle.json", R"({"dependencies": "common/common.ab"})");
         },
         "\"dependencies\" must be a list of bundle names"},
        {"no client-version file", [](const fs::path& c) { fs::remove(c / "ClientVersion.xml"); },
         "ClientVersion.xml is missing"},
        {"upper-case folder", [](const fs::path& c) { fs::create_directories(c / "hall/Lobby"); },
         "named with a-z, 0-9"},
        {"file beside the folders of a group", [](const fs::path& c) { write(c / "hall/notes.txt", "x"); },
         "a group holds only folders"},
        {"picture without a size",
         [](const fs::path& c) { write(c / "common/common/icons.png", "not a picture"); },
         "icons.png: not a PNG picture"},
        {"sprite outside its picture",
         [](const fs::path& c) {
             write(c / "common/common/icons.atlas.json",
                   R"({"sprites": [{"name": "icon_a", "x": 6, "y": 0, "width": 4, "height": 4}]})");
         },
         "sprite icon_a lies outside the 8x4 picture"},
        {"atlas description alone", [](const fs::path& c) { write(c / "hall/hall/logo.atlas.json", "{}"); },
         "needs exactly one file named logo.<extension> beside it"},
        {"one asset name twice", [](const fs::path& c) { write(c / "hall/hall/Hall.template.json", "{}"); },
         "hall/hall.ab: asset name \"hall\" is used twice"},
        {"broken template", [](const fs::path& c) { write(c / "hall/hall/pf_star.template.json", "{"); },
         "pf_star.template.json"},
        {"wave without a length", [](const fs::path& c) { write(c / "hall/hall/click.wav", "RIFF"); },
         "click.wav: not a WAVE file with a readable length"},
        {"embed list naming no group",
         [](const fs::path& c) { write(c / "embed.json", R"({"groups": ["lobby"]})"); },
         "embed.json: \"lobby\" names no group of the content"},
        {"embed list without groups",
         [](const fs::path& c) { write(c / "embed.json", R"({"group": "hall"})"); },
         "embed.json: \"groups\" must be a list of names"},
    };
    int index = 0;
    for (const Case& c : cases) {
        const fs::path at = root / std::to_string(index++);
        const fs::path content = copyFixture(at);
        std::string error;
        ASSERT_TRUE(build(content, at, &error)) << c.name << ": " << error;
        const Tree host = tree(at / "host"), embed = tree(at / "embed");

        c.breakIt(content);
        error.clear();
        EXPECT_FALSE(build(content, at, &error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(tree(at / "host"), host) << c.name;
        EXPECT_EQ(tree(at / "embed"), embed) << c.name;
    }
}

TEST_F(ContentBuilderTest, TheRepositoryContentIsBuiltWithEveryFolderTheBootLoads) {
    // The machines' shared templates carry skeletons; the client links them through the engine.
    skeleton::SkeletonAnimation::registerTemplate();
    const fs::path host = SLOT_CONTENT_HOST_DIR;
    const fs::path streaming = host / kStreaming;
    auto v = VersionData::FromJson(read(streaming / "a_version.json"));
    ASSERT_TRUE(v) << streaming;

    for (const VersionSceneInfo& want : std::vector<VersionSceneInfo>{
             {"common", "common", "common/common.ab"},
             {"common", "localdb", "common/localdb.ab"},
             {"common", "luascript", "common/luascript.ab"},
             {"common", "ui", "common/ui.ab"},
             {"common", "prefab", "common/prefab.ab"},
             {"common", "game_bg", "common/game_bg.ab"},
             {"hall", "hall", "hall/hall.ab"},
             {"hall", "ui", "hall/ui.ab"},
         })
        EXPECT_NE(std::find(v->scenes.begin(), v->scenes.end(), want), v->scenes.end()) << want.path;
    for (const VersionSceneInfo& s : v->scenes)
        EXPECT_NE(s.sceneName, "builtin");

    // Every listed file is there as listed, and embedded when content/embed.json names its group:
    // the app carries the common content, the lobby is downloaded.
    const std::string listing = read(fs::path(SLOT_CONTENT_EMBED_DIR) / "Android_embed" / "embed_files.txt");
    const std::set<std::string> carried = {"common", "game_common"};
    for (const VersionFileInfo& f : v->files) {
        const std::string bytes = read(host / "Android/1_0_3" / f.path);
        EXPECT_EQ(int64_t(bytes.size()), f.fileSize) << f.path;
        EXPECT_EQ(versionMd5Text(bytes), f.md5) << f.path;
        if (f.platform == "Android") {
            const std::string group = f.bundleName.substr(0, f.bundleName.find('/'));
            EXPECT_EQ(listing.find("Android_embed/" + f.bundleName + "\n") != std::string::npos,
                      carried.count(group) == 1)
                << f.bundleName;
        }
    }
    EXPECT_NE(listing.find("Android_embed/a_version.json\n"), std::string::npos);

    // Signed with the build's key, whose public half the settings file gives the client.
    auto settings = nlohmann::json::parse(read(SLOT_CONTENT_SETTINGS));
    const std::string publicKey = settings.at(VersionSignature::PUBLIC_KEY_SETTING).get<std::string>();
    EXPECT_EQ(VersionSignature::verify(read(streaming / "a_version.json"),
                                       read(streaming / "a_version.json.sig"), publicKey),
              std::nullopt);

    // The boot writes the tables and scripts out of these bundles by asset name.
    std::string error;
    engine::AssetBundle* localdb =
        engine::AssetBundle::LoadFromFile((streaming / "Android/common/localdb.ab").string(), &error);
    ASSERT_NE(localdb, nullptr) << error;
    const fs::path tables = fs::path(SLOT_SOURCE_DIR) / "content/common/localdb";
    for (const fs::directory_entry& e : fs::directory_iterator(tables)) {
        auto text = localdb->LoadAsset<engine::TextAsset>(e.path().stem().string());
        ASSERT_NE(text, nullptr) << e.path();
        EXPECT_EQ(text->bytes, read(e.path())) << e.path();
    }
    engine::AssetBundle* scripts =
        engine::AssetBundle::LoadFromFile((streaming / "Android/common/luascript.ab").string(), &error);
    ASSERT_NE(scripts, nullptr) << error;
    EXPECT_NE(scripts->LoadAsset<engine::TextAsset>("Language.lua"), nullptr);
    engine::AssetBundle* manifestBundle =
        engine::AssetBundle::LoadFromFile((streaming / "Android/Android").string(), &error);
    ASSERT_NE(manifestBundle, nullptr) << error;
    auto manifest = manifestBundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
    ASSERT_NE(manifest, nullptr);
    EXPECT_EQ(manifest->GetDirectDependencies("common/common.ab"),
              (std::vector<std::string>{"common/localdb.ab", "common/luascript.ab", "common/ui.ab",
                                        "common/prefab.ab"}));

    // Templates, pictures and UI packages load as the client loads them.
    auto open = [&](const std::string& bundle) {
        engine::AssetBundle* b =
            engine::AssetBundle::LoadFromFile((streaming / "Android" / bundle).string(), &error);
        EXPECT_NE(b, nullptr) << bundle << ": " << error;
        return b;
    };
    engine::AssetBundle* prefabs = open("common/prefab.ab");
    ASSERT_NE(prefabs, nullptr);
    for (const char* name : {"pf_star", "pf_flods"})
        EXPECT_NE(prefabs->LoadPrefab(name), nullptr) << name;
    engine::AssetBundle* gameCommon = open("game_common/game_common_prefab.ab");
    ASSERT_NE(gameCommon, nullptr);
    for (const std::string& name : gameCommon->GetAllAssetNames())
        EXPECT_NE(gameCommon->LoadPrefab(name), nullptr) << name;
    engine::AssetBundle* background = open("common/game_bg.ab");
    ASSERT_NE(background, nullptr);
    auto loadingBg = background->LoadAsset<engine::Texture2D>("loading_bg");
    ASSERT_NE(loadingBg, nullptr);
    EXPECT_EQ(loadingBg->width, 1366);
    EXPECT_EQ(loadingBg->height, 768);
    for (const char* bundle : {"common/ui.ab", "hall/ui.ab"}) {
        engine::AssetBundle* b = open(bundle);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->GetAllAssetNames().size(), 1u) << bundle;
        auto package = b->LoadAsset<engine::UIPackageAsset>(b->GetAllAssetNames().front());
        ASSERT_NE(package, nullptr) << bundle;
        EXPECT_NE(uikit::Package::addPackageFromBytes(package->bytes, bundle, &error), nullptr) << error;
    }
    uikit::Package::removeAllPackages();
}

}  // namespace
