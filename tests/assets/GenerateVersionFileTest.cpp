/*
 * Runs the version file generator over a small StreamingAssets tree in a temporary folder and
 * checks the a_version.json it writes next to the content, together with the cached copy under the
 * data folder. The cache carries file versions from one run to the next, so several tests generate
 * twice with a change in between. Others check that a run which cannot finish reports why and
 * leaves the earlier files as they were.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/GenerateVersionFile.h"
#include "assets/VersionData.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"

namespace fs = std::filesystem;

namespace {

class GenerateVersionFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        engine::Application::setDebugBuild(true);
        // The sink captures this fixture, so TearDown replaces it before the fixture is destroyed.
        // Error lines alone are kept.
        engine::Debug::setSink([this](engine::LogType type, std::string_view line) {
            if (type == engine::LogType::Error) errors.emplace_back(line);
        });
        // The root's name holds "StreamingAssets" and "Android" as parts of a name only: paths
        // and platform folders must come from whole folder names.
        root =
            fs::temp_directory_path() / ("slot-StreamingAssetsAndroid-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(streaming());
        // Stored in the order in which setPaths takes them, so TearDown can hand back indexes 0, 1
        // and 2.
        saved = {engine::Application::persistentDataPath(), engine::Application::streamingAssetsPath(),
                 engine::Application::dataPath()};
        engine::Application::setPaths((root / "persistent").string(), streaming().string(),
                                      (root / "data").string());
        fs::create_directories(root / "data");
        // A run needs this file, so each test starts with one;
        // WithoutTheSceneConfigurationNothingIsWritten removes it again.
        write("sceneConfig.json",
              R"({"scenes":[{"sceneName":"hall","folder":"hall","path":"hall/hall.ab"}]})");
    }
    void TearDown() override {
        engine::Application::setPaths(saved[0], saved[1], saved[2]);
        engine::Debug::setSink({});
        engine::Engine::reset();
        fs::remove_all(root);
    }

    fs::path streaming() const { return root / "content" / "StreamingAssets"; }
    fs::path output() const { return streaming() / "a_version.json"; }
    fs::path cache() const { return root / "data" / "Cache" / "a_version.json"; }

    // Takes a path relative to StreamingAssets, creates the folders on the way and replaces a file
    // that is there already.
    void write(const std::string& rel, const std::string& bytes) {
        const fs::path p = streaming() / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string, so tests that care whether it exists ask
    // fs::exists.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A file that does not parse is reported here and then stands as an empty VersionData, so the
    // test can go on to its other checks.
    static VersionData parsed(const fs::path& p) {
        auto v = VersionData::FromJson(read(p));
        EXPECT_TRUE(v) << p;
        return v.value_or(VersionData{});
    }
    // The pointer leads into v.files, so it is valid just as long as the caller keeps that
    // VersionData; null means the path is not listed.
    static const VersionFileInfo* entry(const VersionData& v, const std::string& path) {
        for (const VersionFileInfo& f : v.files)
            if (f.path == path) return &f;
        return nullptr;
    }
    bool generate() {
        std::string error;
        const bool ok = GenerateVersionFile::generate(&error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    bool loggedError(const std::string& text) const {
        for (const std::string& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    }

    fs::path root;
    std::vector<std::string> saved;
    std::vector<std::string> errors;
};

TEST_F(GenerateVersionFileTest, FirstGenerationListsTheContentInNameOrderAndCachesTheSameEntries) {
    write("Android/Android", "manifest");
    write("Android/common/common.ab", "common");
    write("Android/hall/hall.ab", "hall-1");
    write("Android/movie.zip", "zip");
    write("top.txt", "top");
    // Never listed: companions, build leftovers, the scene configuration and the previous output.
    write("Android/hall/hall.ab.meta", "m");
    write("Android/hall/hall.manifest", "m");
    write("Android/.DS_Store", "m");
    write("a_version.json", "the previous output");
    write("a_version.json.meta", "m");

    ASSERT_TRUE(generate());

    // md5s by md5sum, each byte without its leading zero: "common" has 0b, "zip" has 02,
    // "manifest" has 00 (9efab2399c7c560b.., adcdbd79..aadc02f2, 7f5cb74af5d7f4b82200..).
    const std::string expected =
        R"({"files":[)"
        R"({"assetBundle":"Android","path":"StreamingAssets/Android/Android","fileSize":8,)"
        R"("md5":"7f5cb74af5d7f4b8220738fdbdc5a45","scenePackage":"","fileVersion":0,"platform":"",)"
        R"("bundleName":"Android"},)"
        R"({"assetBundle":"common.ab","path":"StreamingAssets/Android/common/common.ab","fileSize":6,)"
        R"("md5":"9efab2399c7c56b34de477b9aa0a465","scenePackage":"","fileVersion":0,"platform":"Android",)"
        R"("bundleName":"common/common.ab"},)"
        R"({"assetBundle":"hall.ab","path":"StreamingAssets/Android/hall/hall.ab","fileSize":6,)"
        R"("md5":"aa29e67e3b4231c9d19e543b49a59cd7","scenePackage":"","fileVersion":0,"platform":"Android",)"
        R"("bundleName":"hall/hall.ab"},)"
        R"({"assetBundle":"movie.zip","path":"StreamingAssets/Android/movie.zip","fileSize":3,)"
        R"("md5":"adcdbd79a8d84175c229b192aadc2f2","scenePackage":"","fileVersion":0,"platform":"",)"
        R"("bundleName":"movie.zip"},)"
        R"({"assetBundle":"top.txt","path":"StreamingAssets/top.txt","fileSize":3,)"
        R"("md5":"b28354b543375bfa94dabaeda722927f","scenePackage":"","fileVersion":0,"platform":"",)"
        R"("bundleName":"StreamingAssets/top.txt"}],)"
        R"("scenes":[{"sceneName":"hall","folder":"hall","path":"hall/hall.ab"}]})"
        "\n";
    EXPECT_EQ(read(output()), expected);
    // The .meta written above belonged to the previous output and is removed with it. No .part
    // file may be left behind either.
    EXPECT_FALSE(fs::exists(streaming() / "a_version.json.meta"));
    EXPECT_FALSE(fs::exists(streaming() / "a_version.json.part"));
    // With no earlier cache to merge, the cache and the output hold the same data.
    EXPECT_EQ(parsed(cache()), parsed(output()));
    EXPECT_EQ(
        read(root / "data" / "buildOutput.txt").rfind("wrote the version cache file Cache/a_version.json", 0),
        0u);
}

TEST_F(GenerateVersionFileTest, ThePlatformFolderIsTheFolderRightBelowStreamingAssets) {
    // A platform is set when the file is an .ab or .u3d and the folder right below StreamingAssets
    // is exactly Android or IOS. "Androidx", "other/Android" and a file named Android.ab do not
    // count. data.zip shows that the two fields are separate: its platform is blank, yet the
    // Android folder is cut from its bundleName.
    struct Case {
        const char* rel;
        const char* platform;
        const char* bundleName;
    } cases[] = {
        {"Android/hall/hall.ab", "Android", "hall/hall.ab"},
        {"Android/slot.u3d", "Android", "slot.u3d"},
        {"IOS/hall/hall.ab", "IOS", "hall/hall.ab"},
        {"Android/data.zip", "", "data.zip"},
        {"zips/AndroidExtras.zip", "", "StreamingAssets/zips/AndroidExtras.zip"},
        {"zips/Android.ab", "", "StreamingAssets/zips/Android.ab"},
        {"Androidx/hall.ab", "", "StreamingAssets/Androidx/hall.ab"},
        {"other/Android/hall.ab", "", "StreamingAssets/other/Android/hall.ab"},
        {"top.ab", "", "StreamingAssets/top.ab"},
    };
    for (const Case& c : cases)
        write(c.rel, c.rel);
    ASSERT_TRUE(generate());
    const VersionData v = parsed(output());
    // An exact count, so the scene configuration in the same folder must not appear as an entry.
    EXPECT_EQ(v.files.size(), std::size(cases));
    for (const Case& c : cases) {
        const VersionFileInfo* f = entry(v, std::string("StreamingAssets/") + c.rel);
        ASSERT_NE(f, nullptr) << c.rel;
        EXPECT_EQ(f->platform, c.platform) << c.rel;
        EXPECT_EQ(f->bundleName, c.bundleName) << c.rel;
        EXPECT_EQ(f->assetBundle, fs::path(c.rel).filename().string()) << c.rel;
    }
}

TEST_F(GenerateVersionFileTest, AChangedFileRaisesOnlyItsOwnFileVersionOncePerChange) {
    write("Android/common/common.ab", "common");
    write("Android/hall/hall.ab", "hall-1");
    ASSERT_TRUE(generate());

    // "hall-2" is as long as "hall-1", so the size stays at 6 and the change shows in the md5
    // alone.
    write("Android/hall/hall.ab", "hall-2");
    ASSERT_TRUE(generate());
    VersionData v = parsed(output());
    ASSERT_NE(entry(v, "StreamingAssets/Android/hall/hall.ab"), nullptr);
    // A file starts at version 0, and its first change makes it 1.
    EXPECT_EQ(entry(v, "StreamingAssets/Android/hall/hall.ab")->fileVersion, 1);
    EXPECT_EQ(entry(v, "StreamingAssets/Android/hall/hall.ab")->md5, "96a0dacf41346ef87822926e6224139");
    EXPECT_EQ(entry(v, "StreamingAssets/Android/common/common.ab")->fileVersion, 0);

    // Unchanged: the count stays. A file that is gone leaves the output but stays in the cache.
    fs::remove(streaming() / "Android/common/common.ab");
    ASSERT_TRUE(generate());
    v = parsed(output());
    ASSERT_EQ(v.files.size(), 1u);
    EXPECT_EQ(v.files[0].fileVersion, 1);
    // The output has one entry, the cache two: hall.ab with its version kept at 1, and common.ab,
    // which is no longer on disk.
    const VersionData cached = parsed(cache());
    ASSERT_EQ(cached.files.size(), 2u);
    EXPECT_EQ(entry(cached, "StreamingAssets/Android/hall/hall.ab")->fileVersion, 1);
    EXPECT_EQ(entry(cached, "StreamingAssets/Android/hall/hall.ab")->md5, "96a0dacf41346ef87822926e6224139");
    EXPECT_NE(entry(cached, "StreamingAssets/Android/common/common.ab"), nullptr);
}

TEST_F(GenerateVersionFileTest, AFileGoneWhileHashingFailsTheRunAndLeavesThePreviousFiles) {
    write("Android/hall/hall.ab", "hall-1");
    ASSERT_TRUE(generate());
    const std::string before = read(output()), cachedBefore = read(cache());

    // Listed, but nothing to read behind it: what a file deleted between listing and hashing looks like.
    fs::create_symlink(root / "nowhere.ab", streaming() / "Android" / "gone.ab");
    // A second, valid change: if the run wrote anything in spite of the failure, the new md5 would
    // show in the comparison with the earlier bytes.
    write("Android/hall/hall.ab", "hall-2");
    std::string error;
    EXPECT_FALSE(GenerateVersionFile::generate(&error));
    EXPECT_NE(error.find("gone.ab"), std::string::npos) << error;
    EXPECT_TRUE(loggedError("gone.ab"));
    EXPECT_EQ(read(output()), before);
    EXPECT_EQ(read(cache()), cachedBefore);

    // An unreadable file has no hash at all, which keeps it apart from an empty file that hashes
    // normally.
    EXPECT_EQ(GenerateVersionFile::getFileHash((root / "nowhere.ab").string()), std::nullopt);
    write("a.txt", "a");
    // md5("a") = 0cc175b9..: its first byte 0c is written "c".
    EXPECT_EQ(GenerateVersionFile::getFileHash((streaming() / "a.txt").string()),
              "cc175b9c0f1b6a831c399e269772661");
}

TEST_F(GenerateVersionFileTest, WithoutTheSceneConfigurationNothingIsWritten) {
    write("Android/hall/hall.ab", "hall-1");
    fs::remove(streaming() / "sceneConfig.json");
    std::string error;
    EXPECT_FALSE(GenerateVersionFile::generate(&error));
    EXPECT_EQ(error, "the bundle configuration file sceneConfig.json was not generated");
    EXPECT_TRUE(loggedError("the bundle configuration file sceneConfig.json was not generated"));
    // This is the first run, so neither file exists beforehand and both must still be missing
    // after the refusal.
    EXPECT_FALSE(fs::exists(output()));
    EXPECT_FALSE(fs::exists(cache()));
}

TEST_F(GenerateVersionFileTest, ACacheThatDoesNotParseStopsTheRun) {
    write("Android/hall/hall.ab", "hall-1");
    ASSERT_TRUE(generate());
    const std::string before = read(output());
    // JSON cut off in the middle, so the cache exists but cannot be parsed. That is not treated
    // like a missing cache, from which a first run starts.
    std::ofstream(cache(), std::ios::trunc) << "{\"files\":";
    // With changed content, a run that went on would write a different output, so the equal bytes
    // below prove that it stopped.
    write("Android/hall/hall.ab", "hall-2");
    std::string error;
    EXPECT_FALSE(GenerateVersionFile::generate(&error));
    EXPECT_NE(error.find("Cache/a_version.json"), std::string::npos) << error;
    EXPECT_EQ(read(output()), before);
}

}  // namespace
