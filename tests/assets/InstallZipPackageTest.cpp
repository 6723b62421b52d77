/*
 * Drives InstallZipPackage end to end against real folders: an embedded package is built under the
 * test directory, an installer runs over it, and the installed files, preferences, flag and log
 * are then checked. makeEmbedded() writes the bundles, a version file with their sizes and md5s,
 * and the listing that the install reads. start() plays one launch of the app by running the copy
 * coroutine on a host object and reloading the preferences on both sides, so checks see what
 * reached the disk. Table cases call wipe() first, since preferences and folders would otherwise
 * carry over. The last tests cover the other entry points: CheckState, InitDefaultAsset,
 * Install_IOS_Package and SyncDirectory.
 */
#include "assets/InstallZipPackage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ZipFixture.h"
#include "assets/AssetBundleLoader.h"
#include "assets/VersionData.h"
#include "assets/VersionSignature.h"
#include "core/AppConst.h"
#include "engine/Application.h"
#include "engine/Behaviour.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "testserver/Loopback.h"

namespace {

namespace fs = std::filesystem;
using testserver::pumpUntil;

// Adds nothing to Behaviour; the tests need a component on which to start and count coroutines.
struct Host : engine::Behaviour {};

using Files = std::vector<std::pair<std::string, std::string>>;  // path inside the embedded folder, bytes

// The three files most cases embed: two bundles in folders and one of zero bytes.
const Files kFiles = {{"hall/hall.ab", "hall bundle bytes"},
                      {"common/ui.ab", std::string("ui\0bundle", 9)},
                      {"common/empty.ab", ""}};

// A package with an embedded folder made here, a fresh persistent folder and the logs captured.
class InstallZipPackageTest : public zipfixture::ZipTest {
protected:
    // The base SetUp goes first because the paths below are built from the inherited dir.
    void SetUp() override {
        ZipTest::SetUp();
        engine::Application::setPaths((dir / "persistent").string(), (dir / "streaming").string());
        host = engine::GameObject::New("host")->AddComponent<Host>();
    }
    // The key setting and the loader switch are static state that outlives the fixture. A key left
    // behind would make the next test demand a signature, and InitDefaultAsset() leaves the switch
    // on.
    void TearDown() override {
        engine::Settings::erase(VersionSignature::PUBLIC_KEY_SETTING);
        AssetBundleLoader::WRITE_INIT_FILE_TO_HOTUPDATE = false;
        ZipTest::TearDown();
    }

    fs::path embed() const { return dir / "streaming" / "Android_embed"; }
    // The part after the folder name is kept: Android_embed/hall/hall.ab lands in
    // HotUpdate/StreamingAssets/Android/hall/hall.ab below the persistent folder.
    fs::path installed() const { return dir / "persistent" / "HotUpdate" / "StreamingAssets" / "Android"; }
    // One string serves twice: as the path in a file's version entry and as the preference key
    // that holds its md5. For hall/hall.ab it is StreamingAssets/Android/hall/hall.ab.
    static std::string md5Key(const std::string& rel) { return "StreamingAssets/Android/" + rel; }

    static void write(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before an installer can open the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // A missing file reads as "", the same as an empty one, so callers that care must check
    // existence separately.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The embedded files, their version file (signed when a key is given) and the listing the
    // build makes: each file, then the version file and its signature.
    void makeEmbedded(const Files& files, const std::string& privatePem = "") {
        // Entries keep the order of `files`; spoilers that touch files[0] or files.begin() count
        // on hall/hall.ab being first. The version file gets no entry for itself. The function
        // must return void because it uses ASSERT_TRUE.
        VersionData version;
        std::string listing;
        for (const auto& [rel, bytes] : files) {
            write(embed() / rel, bytes);
            VersionFileInfo info;
            // The bare file name goes here, while bundleName keeps the folder: hall.ab against
            // hall/hall.ab.
            info.assetBundle = fs::path(rel).filename().string();
            info.path = md5Key(rel);
            info.fileSize = static_cast<int64_t>(bytes.size());
            info.md5 = versionMd5Text(bytes);
            info.platform = "Android";
            info.bundleName = rel;
            version.files.push_back(info);
            listing += "Android_embed/" + rel + "\n";
        }
        versionText = version.ToJson();
        write(embed() / "a_version.json", versionText);
        listing += "Android_embed/a_version.json\n";
        if (!privatePem.empty()) {
            // Signs the same string that was written to a_version.json; a single differing byte
            // would make the signature fail.
            auto signature = VersionSignature::sign(versionText, privatePem);
            ASSERT_TRUE(signature);
            write(embed() / "a_version.json.sig", *signature);
            listing += "Android_embed/a_version.json.sig\n";
        }
        write(embed() / "embed_files.txt", listing);
    }

    // One start of the app: the preferences read again from their file, a fresh installer whose
    // copy routine runs to its end.
    std::unique_ptr<InstallZipPackage> start() {
        // Drops what an earlier installer left only in memory, as a real restart would.
        engine::PlayerPrefs::reload();
        auto install = std::make_unique<InstallZipPackage>();
        host->StartCoroutine(install->InstallFileToPackage());
        // Waits for the host's coroutine count to reach zero, so nothing else may be running on
        // this host when start() is called.
        EXPECT_TRUE(pumpUntil([&] { return host->runningCoroutines() == 0; }));
        EXPECT_TRUE(install->IsDone());
        // Reloaded again so that the checks that follow see what the installer saved, not values
        // it merely set.
        engine::PlayerPrefs::reload();
        return install;
    }

    static std::string flag() { return engine::PlayerPrefs::GetString(AppConst::INSTALL_ZIP_FLAG); }

    // Each file installed with its bytes and its md5 remembered.
    void expectInstalled(const Files& files) {
        for (const auto& [rel, bytes] : files) {
            // Checked before reading, since read() gives "" for a missing file and common/empty.ab
            // would then pass without having been installed.
            ASSERT_TRUE(fs::is_regular_file(installed() / rel)) << rel;
            EXPECT_EQ(read(installed() / rel), bytes) << rel;
            EXPECT_EQ(engine::PlayerPrefs::GetString(md5Key(rel)), versionMd5Text(bytes)) << rel;
        }
    }

    // Back to a fresh device and package between the cases of a table.
    void wipe() {
        // The deletion has to be saved too: start() reloads from the file and would bring the old
        // flag and md5s back.
        engine::PlayerPrefs::DeleteAll();
        engine::PlayerPrefs::Save();
        fs::remove_all(dir / "persistent");
        fs::remove_all(dir / "streaming");
        // Without this, a message logged by an earlier case could satisfy logged() in a later one.
        clearLogs();
    }

    // Set anew in each SetUp; the fixture never deletes it.
    Host* host = nullptr;
    // The version text as makeEmbedded() last wrote it. Spoilers rewrite the file on disk but
    // leave this string alone, so it stays the good copy to parse or sign.
    std::string versionText;
};

TEST_F(InstallZipPackageTest, FirstStartInstallsEveryListedFileOnceAndTheSecondCopiesNothing) {
    makeEmbedded(kFiles);

    auto first = start();
    EXPECT_TRUE(first->UpdateFlag);
    EXPECT_EQ(first->failure(), "");
    expectInstalled(kFiles);  // the zero-byte file too, as an empty file
    EXPECT_EQ(read(installed() / "a_version.json"), versionText);
    EXPECT_EQ(flag(), "1.0.2");
    // Three entries for three bundles, although the listing has four lines: the version file is
    // listed but has no entry.
    EXPECT_EQ(first->vd.files.size(), kFiles.size());
    EXPECT_TRUE(logged("content unverified", engine::LogType::Warning));
    EXPECT_FALSE(fs::exists(installed() / "hall/hall.ab.part"));

    // Removing an installed file is how the test notices a copy: had the second start installed
    // again, the file would be back.
    fs::remove(installed() / "hall/hall.ab");
    auto second = start();
    EXPECT_FALSE(second->UpdateFlag);
    EXPECT_FALSE(fs::exists(installed() / "hall/hall.ab"));
    EXPECT_TRUE(logged("the local asset package is already installed", engine::LogType::Log));
}

TEST_F(InstallZipPackageTest, ListingEndsAtTheFirstEmptyLineAndSkipsLinesWithoutTheFolderName) {
    makeEmbedded(kFiles);
    // The first line lacks the folder name and is skipped with a warning. The second has a prefix,
    // and what follows Android_embed/ is used, giving hall/hall.ab. The empty line then ends the
    // listing, so common/ui.ab is never reached. The lines end in \r\n to show that the \r does
    // not become part of a name or hide the empty line.
    write(embed() / "embed_files.txt",
          "not/an/embedded/line\r\n"
          "build/out/Android_embed/hall/hall.ab\r\n"
          "Android_embed/a_version.json\r\n"
          "\r\n"
          "Android_embed/common/ui.ab\r\n");

    auto install = start();
    EXPECT_EQ(install->failure(), "");
    expectInstalled({kFiles[0]});
    EXPECT_FALSE(fs::exists(installed() / "common/ui.ab"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(md5Key("common/ui.ab")));
    EXPECT_TRUE(logged("not/an/embedded/line", engine::LogType::Warning));
    EXPECT_EQ(flag(), "1.0.2");
}

// A file that cannot be installed fails the install: it is not written and not remembered, the
// others are (they are valid), and the flag is not stored so the next start tries again.
TEST_F(InstallZipPackageTest, AFileThatDoesNotMatchItsEntryFailsTheInstall) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    // The corrupted text has the same 17 bytes in length as the original, so its size still agrees
    // with the entry and the md5 has to tell them apart. The last case leaves the file itself
    // intact and removes its entry, the first one in the version file.
    const Case cases[] = {
        {"corrupted", [this] { write(embed() / "hall/hall.ab", "hall bundle bytez"); }},
        {"unreadable", [this] { fs::remove(embed() / "hall/hall.ab"); }},
        {"not in the version file",
         [this] {
             auto version = VersionData::FromJson(versionText);
             version->files.erase(version->files.begin());
             write(embed() / "a_version.json", version->ToJson());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wipe();
        makeEmbedded(kFiles);
        c.spoil();

        auto install = start();
        EXPECT_NE(install->failure(), "");
        EXPECT_TRUE(logged("it is installed again at the next start", engine::LogType::Error));
        EXPECT_EQ(flag(), "");
        EXPECT_FALSE(fs::exists(installed() / "hall/hall.ab"));
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(md5Key("hall/hall.ab")));
        // One bad file does not hold back the other two; compare the signature cases, where
        // nothing is installed.
        expectInstalled({kFiles[1], kFiles[2]});
    }
}

TEST_F(InstallZipPackageTest, AFailedInstallIsRetriedAtTheNextStart) {
    makeEmbedded(kFiles);
    write(embed() / "hall/hall.ab", "not the listed bytes");
    // The installer is dropped at the end of this statement, so the retry can learn of the failure
    // only through what was stored.
    EXPECT_NE(start()->failure(), "");
    EXPECT_EQ(flag(), "");

    write(embed() / "hall/hall.ab", kFiles[0].second);
    auto retry = start();
    // Set again on the retry, unlike the second start after a successful install, where it stays
    // false.
    EXPECT_TRUE(retry->UpdateFlag);
    EXPECT_EQ(retry->failure(), "");
    expectInstalled(kFiles);
    EXPECT_EQ(flag(), "1.0.2");
}

TEST_F(InstallZipPackageTest, AMissingOrEmptyListingFailsAndIsRetried) {
    struct Case {
        const char* name;
        bool present;
        const char* text;
    };
    // In the third case the empty line comes first and ends the listing before any file is named.
    // That counts as a failure, whereas an empty line after some entries is a normal end.
    const Case cases[] = {{"missing", false, ""},
                          {"empty", true, ""},
                          {"empty first line", true, "\nAndroid_embed/hall/hall.ab\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wipe();
        makeEmbedded(kFiles);
        // Kept so that the same package can be made good again below, without a wipe, to show that
        // the next start recovers.
        const std::string listing = read(embed() / "embed_files.txt");
        fs::remove(embed() / "embed_files.txt");
        if (c.present) write(embed() / "embed_files.txt", c.text);

        auto install = start();
        EXPECT_NE(install->failure(), "");
        EXPECT_EQ(flag(), "");
        EXPECT_FALSE(fs::exists(installed() / "hall/hall.ab"));

        write(embed() / "embed_files.txt", listing);
        EXPECT_EQ(start()->failure(), "");
        EXPECT_EQ(flag(), "1.0.2");
    }
}

// Listed paths that would leave the install folder are refused: nothing is written anywhere.
TEST_F(InstallZipPackageTest, PathsLeavingTheInstallFolderAreRefused) {
    // The first path climbs two folders from the install folder, to HotUpdate/outside.ab. The
    // second leaves /tmp/outside.ab after the folder name, an absolute path, and joining one to a
    // folder with fs::path discards the folder.
    for (const char* line : {"Android_embed/../../outside.ab", "Android_embed//tmp/outside.ab"}) {
        SCOPED_TRACE(line);
        makeEmbedded(kFiles);
        write(dir / "streaming" / "outside.ab", "outside");
        // Appended after the good entries. The next pass needs no wipe: makeEmbedded() truncates
        // the listing, and the refused install has stored no flag.
        std::ofstream(embed() / "embed_files.txt", std::ios::app) << line << "\n";

        auto install = start();
        EXPECT_NE(install->failure().find("refused"), std::string::npos) << install->failure();
        EXPECT_EQ(flag(), "");
        EXPECT_FALSE(fs::exists(dir / "persistent" / "HotUpdate" / "outside.ab"));
        EXPECT_FALSE(fs::exists(installed() / "outside.ab"));
    }
}

TEST_F(InstallZipPackageTest, WithAKeyOnlyASignedVersionFileIsTrusted) {
    const auto keys = VersionSignature::generateKeyPair();
    engine::Settings::set(VersionSignature::PUBLIC_KEY_SETTING, keys.publicKeyBase64);
    makeEmbedded(kFiles, keys.privatePem);
    // The untouched signed package must install first; otherwise the failures below could come
    // from the key setup and not from the spoiling.
    auto signedStart = start();
    EXPECT_EQ(signedStart->failure(), "");
    expectInstalled(kFiles);
    EXPECT_TRUE(fs::exists(installed() / "a_version.json.sig"));

    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        // A swapped file with its md5 changed to match: only the signature can tell.
        {"tampered",
         [this] {
             write(embed() / "hall/hall.ab", "evil");
             auto version = VersionData::FromJson(versionText);
             version->files[0].md5 = versionMd5Text("evil");
             write(embed() / "a_version.json", version->ToJson());
         }},
        {"signature missing", [this] { fs::remove(embed() / "a_version.json.sig"); }},
        {"signed by another key",
         [this] {
             // The version file stays intact and the signature is well formed; what differs is the
             // key it was made with.
             const auto other = VersionSignature::generateKeyPair();
             write(embed() / "a_version.json.sig", *VersionSignature::sign(versionText, other.privatePem));
         }},
        {"does not parse", [this] {
             // A new pair is made because the broken text needs a valid signature. With that in
             // place the signature check passes, and the failure has to come from parsing.
             const auto keys = VersionSignature::generateKeyPair();
             engine::Settings::set(VersionSignature::PUBLIC_KEY_SETTING, keys.publicKeyBase64);
             write(embed() / "a_version.json", "{\"files\": [");
             write(embed() / "a_version.json.sig", *VersionSignature::sign("{\"files\": [", keys.privatePem));
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wipe();
        // Set in each pass because a spoiler may have replaced it, which keeps the cases
        // independent of their order.
        engine::Settings::set(VersionSignature::PUBLIC_KEY_SETTING, keys.publicKeyBase64);
        makeEmbedded(kFiles, keys.privatePem);
        c.spoil();

        auto install = start();
        EXPECT_NE(install->failure(), "");
        EXPECT_EQ(flag(), "");
        // Not even the folder exists: a version file that is refused stops the install before the
        // first copy.
        EXPECT_FALSE(fs::exists(installed()));
        for (const auto& [rel, bytes] : kFiles)
            EXPECT_FALSE(engine::PlayerPrefs::HasKey(md5Key(rel))) << rel;
    }
}

// IsDone() is recorded inside the callback, since checking it afterwards would not show that the
// copy had ended before the call. The installer is a local used by both coroutines, so it has to
// outlive them.
TEST_F(InstallZipPackageTest, CheckStateCallsBackOnceTheCopyRoutineHasEnded) {
    makeEmbedded(kFiles);
    InstallZipPackage install;
    std::vector<std::string> calls;
    bool doneWhenCalled = false;
    host->StartCoroutine(install.InstallFileToPackage());
    host->StartCoroutine(install.CheckState([&](const std::string& bundleName) {
        calls.push_back(bundleName);
        doneWhenCalled = install.IsDone();
    }));
    engine::Engine::step(0);
    EXPECT_TRUE(calls.empty()) << "called while files were still being copied";
    ASSERT_TRUE(pumpUntil([&] { return !calls.empty(); }));
    // Called exactly once, with an empty bundle name.
    EXPECT_EQ(calls, std::vector<std::string>{""});
    EXPECT_TRUE(doneWhenCalled);

    // No copy routine running: at once, in the same frame.
    host->StartCoroutine(
        install.CheckState([&](const std::string& bundleName) { calls.push_back(bundleName); }));
    // No Engine::step() or pump comes between the start and this check, so a callback put off to a
    // later frame would fail it.
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(InstallZipPackageTest, CheckStateDoesNotWaitForACopyThatWasStopped) {
    makeEmbedded(kFiles);
    InstallZipPackage install;
    // The copy gets a host of its own, so that StopAllCoroutines() ends it and leaves the
    // CheckState routine waiting on the other host.
    auto* copyHost = engine::GameObject::New("copy")->AddComponent<Host>();
    copyHost->StartCoroutine(install.InstallFileToPackage());
    bool called = false;
    host->StartCoroutine(install.CheckState([&](const std::string&) { called = true; }));
    EXPECT_FALSE(called);
    copyHost->StopAllCoroutines();
    engine::Engine::step(0);
    EXPECT_TRUE(called);
    // The callback says that no copy is running, not that the install succeeded: the flag is still
    // empty here.
    EXPECT_EQ(flag(), "");
}

TEST_F(InstallZipPackageTest, MarkOnlyRemembersTheEmbeddedCopiesWithoutCopyingThem) {
    makeEmbedded(kFiles);
    InstallZipPackage install;
    // start() is not used because it would run the copying routine instead.
    host->StartCoroutine(install.InitDefaultAsset());
    ASSERT_TRUE(pumpUntil([&] { return host->runningCoroutines() == 0; }));
    engine::PlayerPrefs::reload();

    EXPECT_TRUE(install.IsDone());
    EXPECT_EQ(install.failure(), "");
    EXPECT_TRUE(AssetBundleLoader::WRITE_INIT_FILE_TO_HOTUPDATE);
    // The md5s and the flag are stored although no file was copied, so a remembered md5 does not
    // prove that an installed copy exists.
    EXPECT_FALSE(fs::exists(installed()));
    for (const auto& [rel, bytes] : kFiles)
        EXPECT_EQ(engine::PlayerPrefs::GetString(md5Key(rel)), versionMd5Text(bytes)) << rel;
    EXPECT_EQ(flag(), "1.0.2");
}

TEST_F(InstallZipPackageTest, TheFolderInstallChecksEachFileLikeTheRoutine) {
    makeEmbedded(kFiles);
    write(embed() / "hall/hall.ab", "not the listed bytes");
    InstallZipPackage failed;
    // Runs as a plain call, with no coroutine or pumping; the result is ready when it returns.
    failed.Install_IOS_Package();
    engine::PlayerPrefs::reload();
    EXPECT_TRUE(failed.IsDone());
    EXPECT_NE(failed.failure(), "");
    EXPECT_FALSE(fs::exists(installed() / "hall/hall.ab"));
    EXPECT_EQ(flag(), "");

    write(embed() / "hall/hall.ab", kFiles[0].second);
    // A new installer picks up from the stored preferences; the failed one left no flag, so this
    // one installs.
    InstallZipPackage install;
    install.Install_IOS_Package();
    engine::PlayerPrefs::reload();
    EXPECT_TRUE(install.UpdateFlag);
    EXPECT_EQ(install.failure(), "");
    expectInstalled(kFiles);
    EXPECT_EQ(flag(), "1.0.2");
}

TEST_F(InstallZipPackageTest, SyncDirectoryCopiesTheTreeWithoutMetaAndSvnFiles) {
    const fs::path from = dir / "from";
    const fs::path to = dir / "to";
    write(from / "a.ab", "a");
    write(from / "a.ab.meta", "meta");
    write(from / "sub/b.ab", "b");
    write(from / "sub/.svn/entries", "svn");
    // 18 bytes to be replaced by one: a copy that did not truncate the target would leave the old
    // tail behind.
    write(to / "sub/b.ab", "an older, longer b");

    EXPECT_TRUE(InstallZipPackage::SyncDirectory(from.string(), to.string()));
    EXPECT_EQ(read(to / "a.ab"), "a");
    EXPECT_EQ(read(to / "sub/b.ab"), "b");
    EXPECT_FALSE(fs::exists(to / "a.ab.meta"));
    EXPECT_FALSE(fs::exists(to / "sub/.svn"));
    // A missing source counts as success and must not create the target folder.
    EXPECT_TRUE(InstallZipPackage::SyncDirectory((dir / "none").string(), (dir / "none-to").string()));
    EXPECT_FALSE(fs::exists(dir / "none-to"));

    std::vector<std::string> files;
    InstallZipPackage::GetFiles(to.string(), files);
    // Paths come back with the folder passed in at the front, subfolders included, and the
    // comparison depends on their order.
    EXPECT_EQ(files, (std::vector<std::string>{(to / "a.ab").string(), (to / "sub/b.ab").string()}));
}

}  // namespace
