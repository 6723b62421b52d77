/*
 * Tests the key and value store kept in a JSON file, above all that a bad file or a failed write
 * does not lose what the user had. Tests write prefs.json directly or through Save(), then call
 * reload() to drop the values in memory and read the file again. A file that cannot be understood,
 * or is over the size bound, is set aside as prefs.json.corrupt and the store goes on without it.
 * If it cannot be read or set aside, Save() refuses to replace it. lastLoadError() tells what
 * happened and must not quote stored values.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"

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
    void TearDown() override {
        // Settings are shared across tests, so a small bound left behind would make later ones
        // refuse their files.
        Settings::erase("MaxDataFileBytes");
        fs::remove_all(dir);
    }
    std::string read(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir;
};

// The string holds a quote and a line break, which must be escaped in the file and come back
// unchanged. A deleted key must not return with the reload either.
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
    // Four ways to be unusable: no JSON at all, JSON that is not an object, a value that does not
    // fit its stated type, and an unknown type.
    for (const char* bad : {"{not json", "[1,2]", R"({"k":{"type":"int","value":"x"}})",
                            R"({"k":{"type":"blob","value":1}})"}) {
        std::ofstream(dir / "prefs.json") << bad;
        PlayerPrefs::reload();
        EXPECT_EQ(PlayerPrefs::GetInt("k", 3), 3) << bad;
        EXPECT_NE(PlayerPrefs::lastLoadError().find("corrupt"), std::string::npos) << bad;
        EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt")) << bad;
        PlayerPrefs::SetInt("k", 9);
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::reload();
        EXPECT_EQ(PlayerPrefs::GetInt("k"), 9);
        // The error describes the latest load, so a good file clears it.
        EXPECT_TRUE(PlayerPrefs::lastLoadError().empty());
    }
}

// A parser's message tends to quote the text it stumbled over, which here would be the token. The
// three texts fail in different places: a string cut off before its closing quote, an unknown type
// name, and a number too large to hold.
TEST_F(PlayerPrefsTest, ACorruptFileKeepsTheTokenOutOfTheLogAndOneOwnerOnlyCopyAside) {
    const std::string cut =
        R"({"__USER_ID__":{"type":"int","value":4},"__QVD_TOKEN__":{"type":"string","value":"Zq-s3cret)";
    const std::string typeless = R"({"__QVD_TOKEN__":{"type":"Zq-other","value":"Zq-s3cret"}})";
    const std::string overflow = R"({"__QVD_TOKEN__":{"type":"int","value":97531e99999}})";
    for (const std::string& bad : {cut, overflow, typeless}) {
        SCOPED_TRACE(bad);
        std::ofstream(dir / "prefs.json") << bad;
        // Opens the file to everyone first, so the 0600 found on the copy shows that the rights
        // were narrowed and not just inherited.
        fs::permissions(dir / "prefs.json", fs::perms::all);
        PlayerPrefs::reload();
        EXPECT_FALSE(PlayerPrefs::HasKey("__QVD_TOKEN__"));
        const std::string error = PlayerPrefs::lastLoadError();
        EXPECT_EQ(error.find("Zq-"), std::string::npos) << error;
        EXPECT_EQ(error.find("97531"), std::string::npos) << error;
        EXPECT_NE(error.find("readable by the owner only"), std::string::npos) << error;
        // Only the cut text fails inside a string, so only its message names that cause and its
        // byte position.
        if (bad == cut) {
            EXPECT_NE(error.find("missing closing quote at byte "), std::string::npos) << error;
        }

        std::ifstream in(dir / "prefs.json.corrupt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bad);
        struct stat st {};
        ASSERT_EQ(::stat((dir / "prefs.json.corrupt").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // The second corruption replaced the first copy and said so; no other copy is left around.
    EXPECT_NE(PlayerPrefs::lastLoadError().find("in place of the earlier copy"), std::string::npos);
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        files.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before the comparison.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"prefs.json", "prefs.json.corrupt"}));
}

TEST_F(PlayerPrefsTest, AFileAboveTheSizeBoundIsSetAsideUnreadAndReplaced) {
    // The padding alone is 200 characters, well over the bound of 64 set below. The text is
    // otherwise valid, so size is the only reason to refuse it.
    const std::string big =
        R"({"__QVD_TOKEN__":{"type":"string","value":"Zq-s3cret"},"pad":{"type":"string",)"
        R"("value":")" +
        std::string(200, 'p') + R"("}})";
    std::ofstream(dir / "prefs.json") << big;
    fs::permissions(dir / "prefs.json", fs::perms::all);
    // A copy from before is already there, so the message has to say that it was replaced.
    std::ofstream(dir / "prefs.json.corrupt") << "earlier";
    Settings::set("MaxDataFileBytes", "64");
    std::vector<std::string> logged;
    const bool debugBuild = Application::isDebugBuild();
    Application::setDebugBuild(true);  // the log is written in debug builds only
    Debug::setSink([&](LogType type, std::string_view line) {
        if (type == LogType::Error) logged.emplace_back(line);
    });
    PlayerPrefs::reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("__QVD_TOKEN__"));
    // Undone before the next ASSERT, which would leave the test on failure with the sink still
    // pointing at a local vector and the flag still changed.
    Debug::setSink({});
    Application::setDebugBuild(debugBuild);
    ASSERT_EQ(logged.size(), 1u);
    const std::string& error = logged[0];
    EXPECT_EQ(error, PlayerPrefs::lastLoadError());
    for (const std::string& part :
         {PlayerPrefs::filePath(), std::to_string(big.size()) + " bytes", std::string("bound is 64"),
          std::string("MaxDataFileBytes"), PlayerPrefs::filePath() + ".corrupt",
          std::string("readable by the owner only"), std::string("in place of the earlier copy")})
        EXPECT_NE(error.find(part), std::string::npos) << part << " in " << error;
    EXPECT_EQ(error.find("Zq-"), std::string::npos) << error;
    // Looks for the padding, in case a piece of the file other than the token was quoted.
    EXPECT_EQ(error.find("ppp"), std::string::npos) << error;

    // Moved, not copied: the aside copy is the whole file, owner-only, and the file itself is gone.
    EXPECT_FALSE(fs::exists(dir / "prefs.json"));
    EXPECT_EQ(read(dir / "prefs.json.corrupt"), big);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "prefs.json.corrupt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The store goes on empty; the next save writes a small file, and one exactly at the bound loads.
    PlayerPrefs::SetInt("k", 9);
    ASSERT_TRUE(PlayerPrefs::Save());
    const auto saved = fs::file_size(dir / "prefs.json");
    // The bound is inclusive: a file of exactly that many bytes loads, and with the bound one
    // lower it does not. The loading case comes first because the refused file is moved away.
    for (const auto& [bound, loads] : {std::pair{saved, true}, std::pair{saved - 1, false}}) {
        SCOPED_TRACE(bound);
        Settings::set("MaxDataFileBytes", std::to_string(bound));
        PlayerPrefs::reload();
        EXPECT_EQ(PlayerPrefs::GetInt("k"), loads ? 9 : 0);
        EXPECT_EQ(PlayerPrefs::lastLoadError().empty(), loads) << PlayerPrefs::lastLoadError();
    }
    // Zero or less means the default bound.
    std::ofstream(dir / "prefs.json") << big;
    // The same text that was refused at 64 bytes loads now, so neither value is taken as a bound
    // that shuts every file out.
    for (const char* unset : {"0", "-3"}) {
        Settings::set("MaxDataFileBytes", unset);
        PlayerPrefs::reload();
        EXPECT_EQ(PlayerPrefs::GetString("__QVD_TOKEN__"), "Zq-s3cret") << unset;
    }
    // A bound beyond 32 bits is taken as it is.
    Settings::set("MaxDataFileBytes", "4294967296");
    // 4294967296 is 2^32, one more than an unsigned 32-bit number can hold; cut to that width it
    // would become 0.
    EXPECT_EQ(Settings::maxDataFileBytes(), std::uintmax_t{4294967296});
}

TEST_F(PlayerPrefsTest, AFileTooLargeThatCannotBeSetAsideIsLeftAndNotReplaced) {
    std::ofstream(dir / "prefs.json") << R"({"k":{"type":"int","value":1},"pad":{"type":"int","value":2}})";
    fs::create_directories(dir / "prefs.json.corrupt" / "full");  // a rename onto it fails, even as root
    Settings::set("MaxDataFileBytes", "16");
    // No reload() is needed: SetUp chose the path before the file was written, and the first
    // access does the loading.
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    const std::string error = PlayerPrefs::lastLoadError();
    EXPECT_NE(error.find("could not be set aside"), std::string::npos) << error;
    PlayerPrefs::SetInt("k", 2);
    // The file on disk was not read and has no copy, so writing the store now would destroy its
    // contents. Save() fails instead.
    EXPECT_FALSE(PlayerPrefs::Save());
    Settings::erase("MaxDataFileBytes");
    // With the default bound back, the untouched file loads; k is 1 again because the unsaved 2 is
    // dropped.
    PlayerPrefs::reload();
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("pad"), 2);
}

// Saving writes a ".tmp" file first and replaces the real one only after that has worked. A
// directory under the temporary name makes the first part fail, so the earlier value is still on
// disk.
TEST_F(PlayerPrefsTest, FailedSaveKeepsTheOldFile) {
    PlayerPrefs::SetInt("k", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    fs::create_directory(PlayerPrefs::filePath() + ".tmp");  // the temp file cannot be made, even as root
    PlayerPrefs::SetInt("k", 2);
    EXPECT_FALSE(PlayerPrefs::Save());
    fs::remove(PlayerPrefs::filePath() + ".tmp");
    // Drops the 2 held in memory, so the 1 below can only come from the file.
    PlayerPrefs::reload();
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
}

// A path that exists but cannot be read is not the same as a missing file: treating it as an empty
// store would let the next save overwrite data nobody has seen.
TEST_F(PlayerPrefsTest, UnreadableFileIsNotReplacedByAnEmptyOne) {
    std::string path = PlayerPrefs::filePath();
    fs::create_directory(path);  // exists but cannot be read as a file
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    EXPECT_NE(PlayerPrefs::lastLoadError().find("cannot read"), std::string::npos);
    PlayerPrefs::SetInt("k", 2);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(fs::is_directory(path));
}

// The null under "volume" is no float, so that entry is dropped and named in the error while its
// neighbours load. The whole file is still kept aside, since the next save would write it without
// the dropped entry.
TEST_F(PlayerPrefsTest, OneBadEntryLosesOnlyItself) {
    std::ofstream(dir / "prefs.json") << R"({"__QVD_TOKEN__":{"type":"string","value":"tok"},)"
                                      << R"("volume":{"type":"float","value":null},)"
                                      << R"("__USER_ID__":{"type":"int","value":42}})";
    PlayerPrefs::reload();
    EXPECT_EQ(PlayerPrefs::GetString("__QVD_TOKEN__"), "tok");
    EXPECT_EQ(PlayerPrefs::GetInt("__USER_ID__"), 42);
    EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
    EXPECT_NE(PlayerPrefs::lastLoadError().find("volume"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt"));
}

// JSON text is Unicode and has no infinity. A string with a lone byte 0xE9 must still come back
// byte for byte, whereas the infinite float is not stored at all and must not spoil the file for
// the other keys.
TEST_F(PlayerPrefsTest, ValuesJsonCannotHoldStillRoundTrip) {
    PlayerPrefs::SetString("name", "caf\xe9");                                // not UTF-8
    PlayerPrefs::SetFloat("volume", std::numeric_limits<float>::infinity());  // refused
    PlayerPrefs::SetFloat("gain", 0.5f);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::reload();
    EXPECT_EQ(PlayerPrefs::GetString("name"), "caf\xe9");
    EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("gain"), 0.5f);
    EXPECT_TRUE(PlayerPrefs::lastLoadError().empty());
}

}  // namespace
