#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/PlayerPrefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        PlayerPrefs::setFilePath((dir / "prefs.json").string());
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(PlayerPrefsTest, ValuesSurviveARestartWithTheirTypes) {
    PlayerPrefs::SetString("__QVD_TOKEN__", "tok\"en\n");
    PlayerPrefs::SetInt("count", -7);
    PlayerPrefs::SetFloat("volume", 0.25f);
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::DeleteKey("gone");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::reload();
    EXPECT_EQ(PlayerPrefs::GetString("__QVD_TOKEN__"), "tok\"en\n");
    EXPECT_EQ(PlayerPrefs::GetInt("count"), -7);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    // A key read as another type gives the default.
    EXPECT_EQ(PlayerPrefs::GetInt("__QVD_TOKEN__", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "def"), "def");
    // Only the owner may read the file; no temp file is left behind.
    struct stat st {};
    ASSERT_EQ(::stat(PlayerPrefs::filePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(PlayerPrefs::filePath() + ".tmp"));
}

TEST_F(PlayerPrefsTest, CorruptFileIsReportedKeptAsideAndReplaced) {
    for (const char* bad : {"{not json", "[1,2]", R"({"k":{"type":"int","value":"x"}})", R"({"k":{"type":"blob","value":1}})"}) {
        std::ofstream(dir / "prefs.json") << bad;
        PlayerPrefs::reload();
        EXPECT_EQ(PlayerPrefs::GetInt("k", 3), 3) << bad;
        EXPECT_NE(PlayerPrefs::lastLoadError().find("corrupt"), std::string::npos) << bad;
        EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt")) << bad;
        PlayerPrefs::SetInt("k", 9);
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::reload();
        EXPECT_EQ(PlayerPrefs::GetInt("k"), 9);
        EXPECT_TRUE(PlayerPrefs::lastLoadError().empty());
    }
}

TEST_F(PlayerPrefsTest, UnwritableFolderFailsWithoutLosingTheOldFile) {
    PlayerPrefs::SetInt("k", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder rights";
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    PlayerPrefs::SetInt("k", 2);
    EXPECT_FALSE(PlayerPrefs::Save());
    fs::permissions(dir, fs::perms::owner_all);
    PlayerPrefs::reload();
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
}

}  // namespace
