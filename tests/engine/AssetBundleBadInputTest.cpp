/*
 * Feeds broken bundles to the loader and unusable names to the writer, and checks that they are
 * turned down with a reason and leave no bundle loaded. The input comes from two helpers: zipOf
 * builds archives with any content, including what the writer would not produce, and goodBundle
 * makes a valid bundle to cut or alter. Loaded bundles are kept in a list shared by the whole
 * process, so the tests unload what they open and check that list at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>

#include <functional>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/AssetBundleWriter.h"
#include "engine/Debug.h"
#include "engine/Engine.h"

using namespace engine;

namespace {

class AssetBundleBadInputTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::reset(); }
    void TearDown() override {
        // The test of undecodable assets installs a sink that writes to one of its local
        // variables. That variable is gone by now, so the sink is removed before the reset could
        // log through it.
        Debug::setSink({});
        Engine::reset();
    }
};

struct Entry {
    std::string name;
    std::string data;
    // Off by default, because the loader refuses entries that are not stored plainly.
    bool deflate = false;
};

// A zip archive with exactly these entries, for inputs the writer would never make.
std::string zipOf(const std::vector<Entry>& entries) {
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &ze);
    zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &ze);
    // Closing the archive gives up its hold on the source. This extra reference keeps the written
    // bytes readable afterwards and is given back by zip_source_free below.
    zip_source_keep(out);
    for (auto& e : entries) {
        // The buffer source points at the entry's data without copying it, and the data is read
        // when the archive is closed. The entries must therefore outlive zip_close, which they do
        // as the caller's vector.
        zip_int64_t at =
            zip_file_add(za, e.name.c_str(), zip_source_buffer(za, e.data.data(), e.data.size(), 0), 0);
        zip_set_file_compression(za, static_cast<zip_uint64_t>(at), e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 0);
    }
    zip_close(za);
    // Closing has written the archive into the source, so it is opened again for reading; seeking
    // to the end gives the size for the string.
    zip_source_open(out);
    zip_source_seek(out, 0, SEEK_END);
    std::string bytes(static_cast<size_t>(zip_source_tell(out)), '\0');
    zip_source_seek(out, 0, SEEK_SET);
    zip_source_read(out, bytes.data(), bytes.size());
    zip_source_close(out);
    zip_source_free(out);
    zip_error_fini(&ze);
    return bytes;
}

// Wraps asset records in an index that is otherwise valid, so a case fails for its asset and not
// for what surrounds it.
std::string indexOf(const std::string& assets) {
    return R"({"bundle":"bad","assets":[)" + assets + "]}";
}

// Holds a text, an atlas with a sprite and a package with an atlas of its own, so that damage can
// strike several kinds of record. The image data is just the word png, not a real picture.
std::string goodBundle() {
    AssetBundleWriter w("good");
    w.addText("a", "text");
    w.addAtlas("atlas", 4, 4, "png", {{"s", {0, 0, 2, 2}}});
    w.addUIPackage("ui", "<package/>", {{"ui_atlas0", 2, 2, "png"}});
    return w.finish();
}

TEST_F(AssetBundleBadInputTest, DamagedDataIsRefusedWithAReason) {
    const std::string good = goodBundle();
    std::string flippedIndex = good;
    // find gives the position of the opening quote, so one further is the b, which 0x20 turns into
    // a capital B. The index stays valid JSON, and it is the checksum that has to catch the
    // change.
    flippedIndex[flippedIndex.find("\"bundle\"") + 1] ^= 0x20;  // the index fails its checksum
    // A valid record used by several cases, each adding one fault: an archive without assets/0, a
    // second asset named A, which counts as the same name because case is ignored, or an entry
    // that is compressed.
    const std::string text = R"({"name":"a","kind":"Text","entry":"assets/0"})";
    // Each row holds a label for the trace, the bytes to load and a piece of the reason that must
    // be reported.
    const std::vector<std::pair<const char*, std::pair<std::string, std::string>>> cases = {
        {"empty", {"", "not a bundle file"}},
        {"not a zip", {"just some text, not an archive at all", "not a bundle file"}},
        {"cut short", {good.substr(0, good.size() - 10), "not a bundle file"}},
        {"first half", {good.substr(0, good.size() / 2), "not a bundle file"}},
        {"no index", {zipOf({{"assets/0", "x"}}), "no index"}},
        {"index not JSON", {zipOf({{"index.json", "{\"bundle\":"}}), "not a JSON object"}},
        {"index a list", {zipOf({{"index.json", "[]"}}), "not a JSON object"}},
        {"index damaged", {flippedIndex, "damaged index"}},
        {"no bundle name", {zipOf({{"index.json", R"({"assets":[]})"}}), "\"bundle\""}},
        {"assets not a list", {zipOf({{"index.json", R"({"bundle":"b","assets":3})"}}), "not a list"}},
        {"asset without kind",
         {zipOf({{"index.json", indexOf(R"({"name":"a","entry":"assets/0"})")}, {"assets/0", ""}}),
          "\"kind\""}},
        {"unknown kind",
         {zipOf({{"index.json", indexOf(R"({"name":"a","kind":"Mesh","entry":"assets/0"})")},
                 {"assets/0", ""}}),
          "unknown kind \"Mesh\""}},
        {"missing entry", {zipOf({{"index.json", indexOf(text)}}), "lacks"}},
        {"same name twice",
         {zipOf({{"index.json", indexOf(text + "," + R"({"name":"A","kind":"Text","entry":"assets/0"})")},
                 {"assets/0", ""}}),
          "listed twice"}},
        {"name with a path",
         {zipOf({{"index.json", indexOf(R"({"name":"x/a","kind":"Text","entry":"assets/0"})")},
                 {"assets/0", ""}}),
          "bad name"}},
        {"entry climbing out",
         {zipOf({{"index.json", indexOf("")}, {"assets/../../evil", ""}}), "leaves the bundle"}},
        {"rooted entry", {zipOf({{"index.json", indexOf("")}, {"/etc/evil", ""}}), "leaves the bundle"}},
        {"compressed entry",
         {zipOf({{"index.json", indexOf(text)}, {"assets/0", std::string(1000, 'z'), true}}), "not stored"}},
        {"texture size not a number",
         {zipOf({{"index.json",
                  indexOf(R"({"name":"t","kind":"Texture","entry":"assets/0","width":"wide","height":2})")},
                 {"assets/0", ""}}),
          "\"width\""}},
        {"sprite without a rect",
         {zipOf(
              {{"index.json",
                indexOf(
                    R"({"name":"t","kind":"Atlas","entry":"assets/0","width":2,"height":2,"sprites":[{"name":"s","rect":[1,2]}]})")},
               {"assets/0", ""}}),
          "sprite \"s\""}},
        {"package atlas missing",
         {zipOf(
              {{"index.json",
                indexOf(
                    R"({"name":"p","kind":"UIPackage","entry":"assets/0","atlases":[{"name":"p0","width":1,"height":1,"entry":"assets/0.0"}]})")},
               {"assets/0", ""}}),
          "atlas \"p0\""}},
    };
    // The same through both ways in: kept bytes and a file read in place.
    const auto path =
        std::filesystem::temp_directory_path() / ("bad-bundle-" + std::to_string(::getpid()) + ".ab");
    auto fromFile = [&](const std::string& bytes, std::string* error) {
        // The file is rewritten for each case and cut to zero first, so no tail of a longer one
        // remains. The temporary stream closes at the end of the statement, before the load.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return AssetBundle::LoadFromFile(path.string(), error);
    };
    for (auto& [what, c] : cases) {
        SCOPED_TRACE(what);
        std::string error;
        EXPECT_EQ(AssetBundle::LoadFromMemory(c.first, &error), nullptr);
        EXPECT_NE(error.find(c.second), std::string::npos) << error;
        // Emptied so that the second check cannot pass on the reason left by the first load.
        error.clear();
        EXPECT_EQ(fromFile(c.first, &error), nullptr);
        EXPECT_NE(error.find(c.second), std::string::npos) << error;
    }
    // A refused bundle must not stay behind in the list of loaded ones.
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    EXPECT_NE(AssetBundle::LoadFromMemory(good), nullptr);  // the fixture itself is fine
    // Unloaded first, so that no bundle of the same name is loaded when the file is read.
    AssetBundle::UnloadAllAssetBundles(false);
    EXPECT_NE(fromFile(good, nullptr), nullptr);
    std::filesystem::remove(path);
}

// Whatever is cut off or changed, opening and loading end cleanly.
TEST_F(AssetBundleBadInputTest, AnyCutOrFlippedByteEndsCleanly) {
    const std::string good = goodBundle();
    // Damage within an asset's data may still let the bundle open, so the result itself is not
    // checked. If it opens, its assets are loaded in both ways to reach the decoders, then it is
    // unloaded so that the next variant starts with none loaded.
    auto tryAll = [](std::string bytes) {
        if (AssetBundle* b = AssetBundle::LoadFromMemory(std::move(bytes))) {
            b->LoadAllAssets();
            for (auto& n : b->GetAllAssetNames())
                b->LoadAssetWithSubAssets(n);
            b->Unload(true);
        }
    };
    // Runs from the empty input to one byte short of the whole, so the intact bundle is not among
    // them.
    for (size_t n = 0; n < good.size(); ++n)
        tryAll(good.substr(0, n));
    // Flips the lowest and the highest bit of each byte in turn: a digit 0 becomes 1, which still
    // reads as a number, or 0xB0, which is not ASCII.
    for (size_t i = 0; i < good.size(); ++i)
        for (unsigned char bit : {0x01, 0x80}) {
            std::string bad = good;
            bad[i] = static_cast<char>(bad[i] ^ bit);
            tryAll(std::move(bad));
        }
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetBundleBadInputTest, AnAssetThatCannotBeDecodedLoadsAsNoneAndIsLogged) {
    Application::setDebugBuild(true);
    std::vector<std::string> errors;
    Debug::setSink([&](LogType type, std::string_view line) {
        // Only errors are kept, so that other log lines cannot take the place of errors[0].
        if (type == LogType::Error) errors.emplace_back(line);
    });
    // The index is well formed, so the bundle opens. The fault is in the manifest's data, where
    // dependencies is a text and not a list, and it appears when the asset is loaded.
    const std::string bytes = zipOf(
        {{"index.json", indexOf(R"({"name":"AssetBundleManifest","kind":"Manifest","entry":"assets/0"})")},
         {"assets/0", R"({"bundles":[{"bundle":"a","dependencies":"b"}]})"}});
    AssetBundle* b = AssetBundle::LoadFromMemory(bytes);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->LoadAsset("AssetBundleManifest"), nullptr);
    // Loading everything leaves the asset out and does not return a null element for it.
    EXPECT_TRUE(b->LoadAllAssets().empty());
    // Ends the test here if nothing was logged, because the next lines read the first element.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("AssetBundleManifest"), std::string::npos) << errors[0];
    // The message has to name the bundle as well as the asset; "bad" is the name that indexOf
    // gives it.
    EXPECT_NE(errors[0].find("\"bad\""), std::string::npos) << errors[0];
}

TEST_F(AssetBundleBadInputTest, TheWriterRefusesNamesABundleCannotHold) {
    const std::vector<std::pair<const char*, std::function<void(AssetBundleWriter&)>>> cases = {
        {"empty", [](auto& w) { w.addText("", "x"); }},
        {"a slash", [](auto& w) { w.addText("ui/hall", "x"); }},
        {"a backslash", [](auto& w) { w.addTexture("ui\\hall", 1, 1, "x"); }},
        {"twice",
         [](auto& w) {
             // The names differ in case and the assets in kind, yet they collide: all kinds share
             // one set of names, and case does not count.
             w.addText("Hall", "x");
             w.addVideo("hall", "y");
         }},
        {"a template that is no JSON", [](auto& w) { w.addTemplate("pf", "{name:"); }},
    };
    for (auto& [what, add] : cases) {
        SCOPED_TRACE(what);
        AssetBundleWriter w("b");
        // With one valid asset already added, the empty result shows that a single bad one refuses
        // the whole bundle.
        w.addText("fine", "x");
        add(w);
        std::string error;
        // The add calls are not checked; the refusal comes out here, as empty bytes and a reason.
        EXPECT_TRUE(w.finish(&error).empty());
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // A bundle without a name is refused as well, even with no assets in it.
    EXPECT_TRUE(AssetBundleWriter("").finish(&error).empty());
    EXPECT_FALSE(error.empty());
}

}  // namespace
