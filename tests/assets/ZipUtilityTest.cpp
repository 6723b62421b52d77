/*
 * Exercises zip packing and unpacking end to end against real files in a per-test folder. The
 * usual path is to write sources or build an archive in memory, run it through ZipUtility or a
 * worker object, then compare the resulting folder as a map from relative path to content, where
 * folders end in a slash. Callback objects carry the filter decisions and the entry counts, so
 * most tests check the return value, the tree and the counts together. The worker tests must pump
 * engine frames until the work reports done before they read any result.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <memory>
#include <sstream>

#include "ZipFixture.h"
#include "assets/CorotineThread.h"
#include "assets/ZipCompressCB.h"
#include "assets/ZipStreamingAssets.h"
#include "assets/ZipUnCompressCB.h"
#include "assets/ZipUnCompressThread.h"
#include "assets/ZipUtility.h"

using namespace zipfixture;
using Entry = ZipUtility::ZipEntry;

namespace {

class ZipUtilityTest : public ZipTest {
protected:
    // A folder with nested folders, UTF-8 names, an empty file, a file of exactly one chunk and
    // one whose last chunk is short.
    fs::path makeSource() {
        // Yields nine entries once packed, the top folder included: five folders and four files.
        // a.bin is 8315 bytes, so it ends in a chunk of 123.
        const fs::path src = dir / "src" / "pack";
        writeFile(src / "a.bin", pattern(2 * 4096 + 123));
        writeFile(src / "empty.txt", "");
        writeFile(src / "子目录" / "文件.txt", "你好");
        writeFile(src / "sub" / "deep" / "one-chunk", pattern(4096, 3));
        fs::create_directories(src / "emptydir");
        return src;
    }
};

// Unpacks `bytes` through one of the three sources of UnzipFile.
bool unzipVia(int source, const std::string& bytes, const fs::path& archivePath, const std::string& out,
              const std::string& password, ZipUtility::UnzipCallback* cb) {
    // Sources 0 and 1 read `bytes` and ignore the path; the default reads the file on disk and
    // ignores `bytes`. The stream in case 1 is a local, so it lives just as long as the call that
    // reads it.
    switch (source) {
        case 0:
            return ZipUtility::UnzipFile(&bytes, out, password, cb);
        case 1: {
            std::istringstream in(bytes);
            return ZipUtility::UnzipFile(static_cast<std::istream*>(&in), out, password, cb);
        }
        default:
            return ZipUtility::UnzipFile(archivePath.string(), out, password, cb);
    }
}

TEST_F(ZipUtilityTest, PackedFolderUnpacksIdenticallyFromBytesStreamAndFile) {
    const fs::path src = makeSource();
    const std::string archive = (dir / "out" / "pack.zip").string();
    ZipCompressCB packCb;
    ASSERT_TRUE(ZipUtility::Zip({src.string()}, archive, "pass123456", &packCb));
    EXPECT_TRUE(logged("zip compression done", engine::LogType::Log));
    const std::string bytes = readFile(archive);

    // Stored, encrypted with the traditional method, UTF-8 names flagged as such.
    int code = 0;
    // ZIP_CHECKCONS makes libzip run extra consistency checks and refuse to open on a mismatch, so
    // the archive is judged by more than our own unpacker.
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    ASSERT_NE(z, nullptr);
    bool sawUtf8 = false;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_STRICT, &st), 0);
        const std::string name = st.name;
        // Folder entries have no data to store or encrypt, so the two method checks apply to files
        // alone.
        if (name.back() == '/') continue;
        EXPECT_EQ(st.comp_method, ZIP_CM_STORE) << name;
        EXPECT_EQ(st.encryption_method, ZIP_EM_TRAD_PKWARE) << name;
        if (name == "pack/子目录/文件.txt") sawUtf8 = true;  // STRICT reads CP437 unless flagged UTF-8
    }
    EXPECT_TRUE(sawUtf8);
    // Closes the handle without writing anything back; the archive is unpacked from disk further
    // down and must stay as Zip left it.
    zip_discard(z);

    // Taken from the parent of the source, because entry names start with the packed folder's own
    // name ("pack/...").
    const auto expected = tree(src.parent_path());
    for (int source = 0; source < 3; ++source) {
        SCOPED_TRACE(source);
        // Each source gets its own folder, so files left by an earlier round cannot hide a failure
        // in a later one.
        const fs::path out = dir / ("unpacked" + std::to_string(source));
        ZipUnCompressCB cb;
        EXPECT_TRUE(unzipVia(source, bytes, archive, out.string(), "pass123456", &cb));
        EXPECT_EQ(tree(out), expected);
        EXPECT_EQ(fs::file_size(out / "pack" / "a.bin"), 2u * 4096 + 123);
        // Folders count as entries too: all nine, not just the four files.
        EXPECT_EQ(cb.FileCount(), static_cast<int>(expected.size()));
        EXPECT_EQ(cb.UnZipCount(), cb.FileCount());
    }
    EXPECT_TRUE(logged("unzip done"));
}

TEST_F(ZipUtilityTest, UnpackReplacesExistingFilesAndCountsOnlyWrittenEntries) {
    const fs::path out = dir / "out";
    // The old text has 26 characters and the new one 3, so a writer that did not truncate would
    // leave 23 old characters behind "new".
    writeFile(out / "top" / "a.txt", "old content that is longer");
    const std::string bytes = makeZip({{"top/", ""}, {"top/a.txt", "new"}, {"top/b.txt", "b"}});
    ZipUnCompressCB cb;
    ASSERT_TRUE(ZipUtility::UnzipFile(&bytes, out.string(), "", &cb));
    EXPECT_EQ(readFile(out / "top" / "a.txt"), "new");
    EXPECT_EQ(cb.FileCount(), 3);

    // CanUnZip false skips every entry; Reset clears both counts.
    ZipUnCompressCB skip;
    skip.setCanUnZip(false);
    // Skipping is not a failure: the call still succeeds, and FileCount still reports the
    // archive's three entries although none is written.
    ASSERT_TRUE(ZipUtility::UnzipFile(&bytes, (dir / "skipped").string(), "", &skip));
    EXPECT_FALSE(fs::exists(dir / "skipped" / "top"));
    EXPECT_EQ(skip.FileCount(), 3);
    skip.Reset();
    EXPECT_EQ(skip.FileCount(), 0);
    EXPECT_EQ(skip.UnZipCount(), 0);
}

TEST_F(ZipUtilityTest, FiltersLeaveOutVersionControlEditorAndPlatformEntries) {
    struct Case {
        std::string name;
        bool compress, streaming;
    };
    // The near misses matter most: ".meta" refuses a name only at its end, so "b.meta.txt" passes,
    // while "b.svnx/" is refused though it merely begins like ".svn". "Android" is refused only by
    // the streaming filter and only as a folder, so "Android.txt" passes both.
    const Case cases[] = {
        {"a/b.txt", true, true},      {"a/README", true, true},          {"a/b.meta", false, false},
        {"a/b.meta.txt", true, true}, {"a/x.svn", false, false},         {"a/.svn/", false, false},
        {"a/sub/", true, true},       {"a/Android/", true, false},       {"a/Android.txt", true, true},
        {"a/b.svnx/", false, false},  {"Android.ab.meta", false, false},
    };
    ZipCompressCB compress;
    ZipStreamingAssets streaming;
    for (const auto& c : cases) {
        const Entry e{c.name, 0, 0};
        EXPECT_EQ(compress.OnPreZip(e), c.compress) << c.name;
        EXPECT_EQ(streaming.OnPreZip(e), c.streaming) << c.name;
    }
}

TEST_F(ZipUtilityTest, RefusedSubfoldersAreLeftOutAndThePackStillSucceeds) {
    const fs::path src = dir / "StreamingAssets";
    writeFile(src / "a_version.json", "{}");
    writeFile(src / "a_version.json.meta", "x");
    writeFile(src / "Android" / "hall" / "hall.ab", "bundle");
    writeFile(src / ".svn" / "entries", "x");
    writeFile(src / "movies" / "intro.mp4", pattern(5000));
    const std::string archive = (dir / "sa.zip").string();
    ZipStreamingAssets filter;
    ASSERT_TRUE(ZipUtility::Zip({src.string()}, archive, "", &filter));
    const fs::path out = dir / "out";
    ASSERT_TRUE(ZipUtility::UnzipFile(archive, out.string()));
    // Neither hall.ab nor the .svn entries file appears: refusing a folder drops all that lies
    // beneath it, without a folder entry left behind.
    const std::map<std::string, std::string> expected{
        {"StreamingAssets/", ""},
        {"StreamingAssets/a_version.json", "{}"},
        {"StreamingAssets/movies/", ""},
        {"StreamingAssets/movies/intro.mp4", pattern(5000)},
    };
    EXPECT_EQ(tree(out), expected);
}

TEST_F(ZipUtilityTest, PackFailuresLeaveNoArchive) {
    const std::string archive = (dir / "bad.zip").string();
    // Planted first so that the check below proves a failed pack removes what stood at the target
    // path, not merely that it creates nothing.
    writeFile(archive, "an older archive");
    ZipCompressCB cb;
    EXPECT_FALSE(ZipUtility::Zip({(dir / "missing").string()}, archive, "", &cb));
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_TRUE(logged("zip compression failed", engine::LogType::Error));
    EXPECT_FALSE(ZipUtility::Zip({}, archive, "", &cb));
    EXPECT_FALSE(ZipUtility::Zip({(dir / "x").string()}, "", "", &cb));

    // A pack whose every entry is refused still gives an archive, with nothing in it.
    writeFile(dir / "only.meta", "m");
    // By default libzip writes no file when an archive without entries is closed, so the empty
    // result needs care of its own in the packer. The source here is a single file rather than a
    // folder.
    ASSERT_TRUE(ZipUtility::Zip({(dir / "only.meta").string()}, archive, "", &cb));
    ZipUnCompressCB count;
    EXPECT_TRUE(ZipUtility::UnzipFile(archive, (dir / "out").string(), "", &count));
    EXPECT_EQ(count.FileCount(), 0);
}

TEST_F(ZipUtilityTest, PasswordIsASettingAndAWrongOneUnpacksNothing) {
    EXPECT_EQ(ZipUtility::ZIP_PASS().size(), 10u);
    // Set after ZIP_PASS has already been called once, so the next check also shows that the first
    // value is not kept for good.
    engine::Settings::set("ZIP_PASS", "0123456789");
    EXPECT_EQ(ZipUtility::ZIP_PASS(), "0123456789");

    const std::string bytes = makeZip({{"d/", ""}, {"d/secret.txt", pattern(9000)}}, "0123456789");
    struct Case {
        std::string password;
        bool ok;
    };
    int n = 0;
    for (const Case& c : {Case{"0123456789", true}, Case{"9876543210", false}, Case{"", false}}) {
        SCOPED_TRACE(c.password);
        const fs::path out = dir / ("out" + std::to_string(n++));
        ZipUnCompressCB cb;
        EXPECT_EQ(ZipUtility::UnzipFile(&bytes, out.string(), c.password, &cb), c.ok);
        if (c.ok) {
            EXPECT_EQ(readFile(out / "d" / "secret.txt"), pattern(9000));
        } else {
            // The folder entry holds no encrypted data, so it is made even with a wrong password.
            // The traditional method checks a password against very little data, so a wrong one
            // can slip past that check and be caught only by the checksum; in either case no part
            // of the file may remain.
            EXPECT_EQ(tree(out), (std::map<std::string, std::string>{{"d/", ""}}));
            EXPECT_TRUE(logged("System.Exception File: " + (out / "d" / "secret.txt").string()));
        }
    }
    EXPECT_TRUE(logged("unzip failed", engine::LogType::Error));
    // The correct password was used above, and neither success nor failure may write it to the
    // log.
    EXPECT_FALSE(logged("0123456789"));
}

TEST_F(ZipUtilityTest, DamagedArchivesFailCleanly) {
    const std::string good = makeZip({{"d/", ""}, {"d/a.txt", pattern(6000)}, {"d/b.txt", "bee"}});
    std::string flipped = good;
    // The search works because the data lies uncompressed in the archive; with compression the
    // pattern would not be found and the assertion below would stop the test.
    const auto at = flipped.find(pattern(6000).substr(0, 64));  // inside a.txt's stored data
    ASSERT_NE(at, std::string::npos);
    // Offset 5000 lies within the 6000 bytes but beyond the first 4096, and XOR with a non-zero
    // value is sure to change the byte. The entry's checksum then no longer matches.
    flipped[at + 5000] ^= 0x55;
    struct Case {
        std::string what;
        std::string bytes;
        std::map<std::string, std::string> left;
    };
    // Half an archive has lost the directory at its end, so no entry can be listed. Changed data
    // spoils only its own entry: b.txt, which comes later, is still unpacked, yet the whole call
    // returns false.
    const Case cases[] = {
        {"not a zip", pattern(3000), {}},
        {"cut short", good.substr(0, good.size() / 2), {}},
        {"empty", "", {}},
        {"entry data changed", flipped, {{"d/", ""}, {"d/b.txt", "bee"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = dir / "out" / c.what;
        ZipUnCompressCB cb;
        EXPECT_FALSE(ZipUtility::UnzipFile(&c.bytes, out.string(), "", &cb));
        EXPECT_EQ(tree(out), c.left);
    }
    // Nothing to read or nowhere to write.
    ZipUnCompressCB cb;
    // The cast selects the overload taking bytes; a bare nullptr would fit the stream pointer
    // equally well.
    EXPECT_FALSE(
        ZipUtility::UnzipFile(static_cast<const std::string*>(nullptr), (dir / "o").string(), "", &cb));
    EXPECT_FALSE(ZipUtility::UnzipFile(&good, "", "", &cb));
    EXPECT_FALSE(ZipUtility::UnzipFile((dir / "missing.zip").string(), (dir / "o").string(), "", &cb));
    EXPECT_TRUE(logged("[ZipUtility.UnzipFile]: "));
}

TEST_F(ZipUtilityTest, EntriesLeadingOutOfTheFolderAreRefused) {
    // Covers a plain climb, a rooted name, a climb hidden behind a real folder, and a backslash,
    // which separates folders on Windows only. Joining a rooted name to a std::filesystem path on
    // POSIX discards the left side, so "/x" would otherwise land at the root.
    const std::string bytes = makeZip({{"../x", "up"},
                                       {"/x", "rooted"},
                                       {"ok/../../y", "up2"},
                                       {"..\\z", "back"},
                                       {"ok/fine.txt", "fine"}});
    // Placed one level down so that "../x" would end up in "nest", where the tree comparison would
    // reveal it.
    const fs::path out = dir / "nest" / "out";
    ZipUnCompressCB cb;
    EXPECT_FALSE(ZipUtility::UnzipFile(&bytes, out.string(), "", &cb));
    EXPECT_EQ(tree(dir / "nest"), (std::map<std::string, std::string>{
                                      {"out/", ""}, {"out/ok/", ""}, {"out/ok/fine.txt", "fine"}}));
    EXPECT_FALSE(fs::exists("/x"));
    // The folder "ok" was created on behalf of its file and is no entry of its own, so it does not
    // add to the count.
    EXPECT_EQ(cb.UnZipCount(), 1);
}

TEST_F(ZipUtilityTest, UnpackOnThePoolIsWaitedForFrameByFrame) {
    auto bytes =
        std::make_shared<const std::string>(makeZip({{"m/", ""}, {"m/v.mp4", pattern(100000)}}, "pw"));
    auto cb = std::make_shared<ZipUnCompressCB>();
    ZipUnCompressThread worker(bytes, (dir / "out").string(), "pw", cb);
    auto* host = engine::GameObject::New("host")->AddComponent<Host>();
    bool waited = false;
    // The worker and the flag are passed as parameters, not captured: the lambda is a temporary
    // that dies after this statement, while the suspended coroutine keeps its parameters in its
    // own frame. Both referents must outlive the wait.
    host->StartCoroutine([](ZipUnCompressThread& w, bool* flag) -> engine::Routine {
        co_await w.WaitForComplete();
        *flag = true;
    }(worker, &waited));
    ASSERT_TRUE(pumpUntil([&] { return waited; }));
    EXPECT_TRUE(worker.isDone());
    EXPECT_TRUE(worker.res());
    EXPECT_EQ(readFile(dir / "out" / "m" / "v.mp4"), pattern(100000));
    // Read before the next worker receives the same callback object, which may then change its
    // counts on another thread.
    EXPECT_EQ(cb->UnZipCount(), 2);

    // A failing unpack is done too, with a false result.
    auto bad = std::make_shared<const std::string>("not a zip");
    ZipUnCompressThread failing(bad, (dir / "out2").string(), "", cb);
    auto stream = std::make_shared<std::istringstream>(*bytes);
    // A null callback is allowed: all entries are unpacked, as the tree comparison below confirms.
    ZipUnCompressThread streamed(stream, (dir / "out3").string(), "pw", nullptr);
    ASSERT_TRUE(pumpUntil([&] { return failing.isDone() && streamed.isDone(); }));
    EXPECT_FALSE(failing.res());
    EXPECT_TRUE(streamed.res());
    EXPECT_EQ(tree(dir / "out3"), tree(dir / "out"));
}

TEST_F(ZipUtilityTest, PerEntryUnpackerFinishesWithAndWithoutFileEntries) {
    struct Case {
        std::string what;
        std::string bytes;
        bool res;
        int count;  // UnZipCount afterwards
    };
    const std::string files = makeZip({{"p/", ""},
                                       {"p/a", pattern(10000)},
                                       {"p/q/", ""},
                                       {"p/q/b", ""},
                                       {"p/q/c", pattern(4096)},
                                       {"p/d", pattern(1)}},
                                      "pw");
    // The smallest valid archive: a 4-byte end record signature and 18 zero bytes, 22 in all. The
    // zeros are appended as a counted string because a literal would end at the first one.
    const std::string emptyArchive(std::string("PK\5\6") + std::string(18, '\0'));
    // With no file entry there is no file data whose completion could end the work, so the
    // folder-only and empty archives check that the worker still reports done. A refused entry
    // makes the result false but does not undo the two entries that were accepted.
    const Case cases[] = {
        {"files and folders", files, true, 6},
        {"folders only", makeZip({{"f/", ""}, {"f/g/", ""}}), true, 2},
        {"no entries", emptyArchive, true, 0},
        {"a refused entry", makeZip({{"r/", ""}, {"r/ok", "x"}, {"../escape", "y"}}), false, 2},
        {"not a zip", "garbage", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path archive = dir / "archives" / (c.what + ".zip");
        writeFile(archive, c.bytes);
        const fs::path out = dir / "out" / c.what;
        auto cb = std::make_shared<ZipUnCompressCB>();
        // The same password goes to every archive; the unencrypted ones must give their result
        // regardless.
        ZipUnCompressThread worker(archive.string(), out.string(), cb, "pw");
        ASSERT_TRUE(pumpUntil([&] { return worker.isDone(); }));
        EXPECT_EQ(worker.res(), c.res);
        EXPECT_EQ(cb->UnZipCount(), c.count);
    }
    EXPECT_EQ(readFile(dir / "out" / "files and folders" / "p" / "a"), pattern(10000));
    EXPECT_EQ(readFile(dir / "out" / "files and folders" / "p" / "q" / "c"), pattern(4096));
    // "../escape" is relative to the case's own folder under "out", so this is where it would have
    // landed.
    EXPECT_FALSE(fs::exists(dir / "out" / "escape"));
    // The file has 10000 bytes, so a logged size of 4096 is that of one chunk, not of the entry.
    EXPECT_TRUE(logged("unzipping the file: p/a, size: 4096"));
}

TEST_F(ZipUtilityTest, CorotineThreadRunsItsActionOnAnotherThread) {
    std::thread::id ran;
    // The action writes through a reference, so `ran` is declared first and thus outlives the
    // thread object; it is read only after the wait has ended.
    CorotineThread thread([&ran] { ran = std::this_thread::get_id(); });
    auto* host = engine::GameObject::New("host")->AddComponent<Host>();
    bool waited = false;
    host->StartCoroutine([](const CorotineThread& t, bool* flag) -> engine::Routine {
        co_await t.WaitForComplete();
        *flag = true;
    }(thread, &waited));
    ASSERT_TRUE(pumpUntil([&] { return waited; }));
    EXPECT_TRUE(thread.isDone());
    EXPECT_NE(ran, std::this_thread::get_id());
    // Without an action there is nothing to run, but the object must still become done, or a
    // coroutine waiting on it would never resume.
    CorotineThread empty(nullptr);
    EXPECT_TRUE(pumpUntil([&] { return empty.isDone(); }));
}

}  // namespace
