/*
 * Runs archive downloads from a local server to the unpacked folder. A test publishes an archive,
 * which puts its bytes on the host and its path and md5 in the version data, then runs the loader
 * as a coroutine until one of its two callbacks fires. The md5 kept in the preferences, the stored
 * archive and the unpacked folder carry over from one load to the next and decide whether it
 * fetches, only unpacks or completes at once. Tests therefore change one of these between loads
 * and compare the number of requests the server saw.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "ZipFixture.h"
#include "assets/AssetBundleLoadData.h"
#include "assets/HotUpdateManager.h"
#include "assets/ZipFileDownLoader.h"
#include "assets/ZipUnCompressCB.h"
#include "assets/ZipUtility.h"
#include "core/PathUtil.h"
#include "engine/WebRequest.h"
#include "testserver/HttpServer.h"

using namespace zipfixture;

namespace {

// Archives meant to unpack are packed with this value, which SetUp also puts in the settings. Any
// other password makes the unpacking fail.
const std::string kPass = "Zq8wE3rT5y";

class ZipFileDownLoaderTest : public ZipTest {
protected:
    void SetUp() override {
        // Has to come first: it resets the engine and creates dir, which the lines below build on.
        ZipTest::SetUp();
        engine::Settings::set("ZIP_PASS", kPass);
        server.serveDirectory("/", (dir / "host").string());
        manager = HotUpdateManager::Instance();
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a null
        // manager.
        ASSERT_NE(manager, nullptr);
        manager->init();
        host = engine::GameObject::New("host")->AddComponent<Host>();
        hotRoot = PathUtil::GetHotUpdatePath();
        loader.UnZipHotPath = hotRoot;
    }

    // Puts an archive on the host and its entry in the loaded version file.
    void publish(const std::string& name, const std::string& bytes) {
        publishListed(name, bytes, versionMd5Text(bytes));
    }
    // The host's bytes under an entry that may list another md5.
    void publishListed(const std::string& name, const std::string& bytes, const std::string& md5) {
        writeFile(dir / "host" / "StreamingAssets" / name, bytes);
        auto& files = manager->vsfile->versionData.files;
        // Publishing a name again replaces its entry instead of adding a second one. The new entry
        // is always the last, which lets a test adjust it through back().
        std::erase_if(files, [&](const VersionFileInfo& f) { return f.assetBundle == name; });
        VersionFileInfo info;
        info.assetBundle = name;
        info.path = "StreamingAssets/" + name;
        info.bundleName = info.path;
        info.fileSize = static_cast<int64_t>(bytes.size());
        info.md5 = md5;
        files.push_back(info);
        // The entries are filled in by hand, so the version file is marked as loaded by hand too.
        manager->vsfile->finish = true;
    }

    struct Outcome {
        bool completed = false;
        std::string completedUrl;
        std::optional<std::pair<std::string, std::string>> error;
        bool over() const { return completed || error.has_value(); }
    };

    // Starts a download of `name` whose remote request is created but not sent.
    std::shared_ptr<Outcome> start(const std::string& name, std::shared_ptr<ZipUnCompressCB> cb = nullptr) {
        // The callbacks hold the outcome by value as a shared pointer, so it stays valid for as
        // long as the coroutine keeps them.
        auto outcome = std::make_shared<Outcome>();
        loadInfo = std::make_shared<AssetBundleLoadData>(name);
        remote = engine::WebRequest::Get(url(name));
        loadInfo->www = remote;
        if (!cb) cb = std::make_shared<ZipUnCompressCB>();
        host->StartCoroutine(loader.Load(
            [outcome](const std::string& u) {
                outcome->completed = true;
                outcome->completedUrl = u;
            },
            [outcome](const std::string& n, const std::string& m) { outcome->error.emplace(n, m); }, loadInfo,
            cb));
        return outcome;
    }
    std::shared_ptr<Outcome> run(const std::string& name, std::shared_ptr<ZipUnCompressCB> cb = nullptr) {
        auto outcome = start(name, std::move(cb));
        // A load that never ends is recorded as a failure here, yet the outcome is returned, so
        // callers check it before using its parts.
        EXPECT_TRUE(pumpUntil([&] { return outcome->over(); }));
        return outcome;
    }

    std::string url(const std::string& name) const { return server.url() + "/StreamingAssets/" + name; }
    // Counts requests of every path since the server started, failed loads included, so tests
    // reason with running totals.
    size_t fetches() const { return server.requests().size(); }
    std::string storedMd5(const std::string& name) const {
        // The fallback tells a key that was never stored from one stored as an empty string.
        return engine::PlayerPrefs::GetString("StreamingAssets/" + name, "<none>");
    }
    fs::path local(const std::string& name) const { return fs::path(hotRoot) / "StreamingAssets" / name; }

    testserver::HttpServer server{"127.0.0.1", 0};
    HotUpdateManager* manager = nullptr;
    Host* host = nullptr;
    std::string hotRoot;
    ZipFileDownLoader loader;
    std::shared_ptr<AssetBundleLoadData> loadInfo;
    std::shared_ptr<engine::WebRequest> remote;
};

// The steps build on each other and cannot be reordered. The request total is 1 after the first
// load, still 1 after the restore, 2 after the changed archive and 3 at the end, where the last
// unpacking adds none.
TEST_F(ZipFileDownLoaderTest, ArchiveIsKeptRememberedAndUnpackedOnlyWhenNeeded) {
    const std::string v1 =
        makeZip({{"data/", ""}, {"data/a.txt", "one"}, {"data/big", pattern(9000)}}, kPass);
    publish("data.zip", v1);

    // First download: fetched, kept under its version-file path, unpacked, remembered.
    auto first = run("data.zip");
    ASSERT_TRUE(first->completed) << allLogs();
    EXPECT_EQ(first->completedUrl, url("data.zip"));
    EXPECT_EQ(fetches(), 1u);
    EXPECT_EQ(readFile(local("data.zip")), v1);
    EXPECT_EQ(readFile(fs::path(hotRoot) / "data" / "big"), pattern(9000));
    EXPECT_EQ(storedMd5("data.zip"), versionMd5Text(v1));
    EXPECT_TRUE(logged("unzipping the zip file=========="));
    ASSERT_NE(loader.zipUnThread, nullptr);
    EXPECT_TRUE(loader.zipUnThread->res());

    // Current and unpacked: complete at once, the remote request never sent.
    auto again = start("data.zip");
    EXPECT_TRUE(again->completed);
    EXPECT_FALSE(remote->isDone());
    EXPECT_TRUE(logged("already downloaded: data.zip"));

    // Unpacked folder gone: unpacked again from the local copy, the remote request released unread.
    fs::remove_all(fs::path(hotRoot) / "data");
    auto restore = run("data.zip");
    ASSERT_TRUE(restore->completed) << allLogs();
    EXPECT_EQ(fetches(), 1u);
    EXPECT_EQ(loadInfo->www->url().rfind("file://", 0), 0u);
    EXPECT_EQ(loadInfo->nowLoadFile, url("data.zip"));
    EXPECT_EQ(readFile(fs::path(hotRoot) / "data" / "a.txt"), "one");
    EXPECT_TRUE(logged("change loader zipFile :" + url("data.zip")));
    EXPECT_TRUE(logged("============unzipping in a worker thread===============>>"));

    // A new md5: fetched again, the copy replaced and unpacked over the old files.
    const std::string v2 = makeZip({{"data/", ""}, {"data/a.txt", "two, longer than before"}}, kPass);
    publish("data.zip", v2);
    auto changed = run("data.zip");
    ASSERT_TRUE(changed->completed) << allLogs();
    EXPECT_EQ(fetches(), 2u);
    EXPECT_EQ(readFile(local("data.zip")), v2);
    EXPECT_EQ(readFile(fs::path(hotRoot) / "data" / "a.txt"), "two, longer than before");
    // The second archive has no "data/big". Its survival shows that unpacking overwrites files but
    // does not clear the folder first.
    EXPECT_TRUE(fs::exists(fs::path(hotRoot) / "data" / "big"));
    EXPECT_EQ(storedMd5("data.zip"), versionMd5Text(v2));

    // CanUnZip false: the new copy is stored and remembered, the stale folder deleted.
    const std::string v3 = makeZip({{"data/", ""}, {"data/a.txt", "three"}}, kPass);
    publish("data.zip", v3);
    auto keepOnly = std::make_shared<ZipUnCompressCB>();
    keepOnly->setCanUnZip(false);
    auto stored = run("data.zip", keepOnly);
    ASSERT_TRUE(stored->completed) << allLogs();
    EXPECT_EQ(readFile(local("data.zip")), v3);
    // Were the old folder left in place, the next load would find a current md5 and an existing
    // folder, complete at once and keep the outdated files.
    EXPECT_FALSE(fs::exists(fs::path(hotRoot) / "data"));
    EXPECT_EQ(storedMd5("data.zip"), versionMd5Text(v3));
    // ... and a later download that may unpack does so from the local copy.
    auto later = run("data.zip");
    ASSERT_TRUE(later->completed);
    EXPECT_EQ(fetches(), 3u);
    EXPECT_EQ(readFile(fs::path(hotRoot) / "data" / "a.txt"), "three");
}

TEST_F(ZipFileDownLoaderTest, FailedUnpackStoresNoMd5AndReportsTheError) {
    // Packed with another password: every file entry fails.
    publish("movie.zip", makeZip({{"movie/", ""}, {"movie/v.mp4", pattern(5000)}}, "otherpass1"));
    auto failed = run("movie.zip");
    ASSERT_TRUE(failed->error.has_value());
    EXPECT_FALSE(failed->completed);
    // The error carries the URL rather than the archive name once the version entry has been
    // found.
    EXPECT_EQ(failed->error->first, url("movie.zip"));
    EXPECT_NE(failed->error->second.find("movie.zip"), std::string::npos);
    EXPECT_EQ(storedMd5("movie.zip"), "<none>");
    // Only the file is checked, not the folder: makeZip encrypts file entries alone, so the wrong
    // password says nothing about "movie/".
    EXPECT_FALSE(fs::exists(fs::path(hotRoot) / "movie" / "v.mp4"));
    EXPECT_FALSE(fs::exists(fs::path(hotRoot) / "movie" / "v.mp4.part"));
    EXPECT_TRUE(logged("unzip failed", engine::LogType::Error));

    // With no md5 remembered, the next download fetches again.
    const std::string good = makeZip({{"movie/", ""}, {"movie/v.mp4", pattern(5000)}}, kPass);
    publish("movie.zip", good);
    auto retry = run("movie.zip");
    ASSERT_TRUE(retry->completed) << allLogs();
    EXPECT_EQ(fetches(), 2u);
    EXPECT_EQ(readFile(fs::path(hotRoot) / "movie" / "v.mp4"), pattern(5000));
    EXPECT_EQ(storedMd5("movie.zip"), versionMd5Text(good));
}

TEST_F(ZipFileDownLoaderTest, ArchiveThatIsNotTheListedOneIsNeitherStoredNorUnpacked) {
    const std::string listed = makeZip({{"data/", ""}, {"data/a.txt", "listed"}}, kPass);
    // The served archive is well formed and has the right password, so the md5 comparison is the
    // only thing that can turn it down.
    publishListed("data.zip", makeZip({{"data/", ""}, {"data/a.txt", "other"}}, kPass),
                  versionMd5Text(listed));
    auto refused = run("data.zip");
    ASSERT_TRUE(refused->error.has_value());
    EXPECT_NE(refused->error->second.find("md5 mismatch"), std::string::npos);
    EXPECT_FALSE(fs::exists(local("data.zip")));
    EXPECT_FALSE(fs::exists(fs::path(hotRoot) / "data"));
    EXPECT_EQ(storedMd5("data.zip"), "<none>");

    // A stored copy changed on disk is not unpacked: the host's is fetched again, stored and
    // unpacked in the same load.
    publish("data.zip", listed);
    ASSERT_TRUE(run("data.zip")->completed) << allLogs();
    // The refused load has already used a request, so the next check counts from here.
    const size_t before = fetches();
    fs::remove_all(fs::path(hotRoot) / "data");
    // The remembered md5 still equals the listed one, so the change can only be found by hashing
    // the stored bytes themselves.
    writeFile(local("data.zip"), "changed on disk");
    auto stale = run("data.zip");
    ASSERT_TRUE(stale->completed) << allLogs();
    EXPECT_EQ(fetches(), before + 1);
    EXPECT_EQ(readFile(local("data.zip")), listed);
    EXPECT_EQ(storedMd5("data.zip"), versionMd5Text(listed));
    EXPECT_EQ(readFile(fs::path(hotRoot) / "data" / "a.txt"), "listed");
}

TEST_F(ZipFileDownLoaderTest, RefusedRequestsNamesAndPathsEndInTheErrorHandler) {
    const std::string archive = makeZip({{"x/", ""}, {"x/f", "f"}}, kPass);
    // Without its extension this name is empty, so the folder to unpack into would be the hot
    // update root itself.
    publish(".zip", archive);
    publish("evil.zip", archive);
    // publish() has just appended this entry, so back() is the right one. The URL still serves the
    // archive, which leaves the listed path as the only thing wrong.
    manager->vsfile->versionData.files.back().path = "../evil.zip";
    publish("lost.zip", archive);
    // The entry stays listed while the file is gone, so the lookup succeeds and the request ends
    // in a 404.
    fs::remove(dir / "host" / "StreamingAssets" / "lost.zip");
    // The unzip root exists, so an empty folder name must not read as "already unpacked".
    fs::create_directories(hotRoot);
    // With a matching md5 and a stored copy, the archive looks current, and the empty folder name
    // is all that stands between it and a false success.
    engine::PlayerPrefs::SetString("StreamingAssets/.zip", versionMd5Text(archive));
    writeFile(local(".zip"), archive);

    struct Case {
        std::string name;
        std::string errorName;  // "" for the URL
        std::string message;    // a part of it
    };
    const Case cases[] = {
        {"unknown.zip", "unknown.zip", "no version information found"},
        {".zip", "", ".zip"},
        {"evil.zip", "", "../evil.zip"},
        {"lost.zip", "", "404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = run(c.name);
        ASSERT_TRUE(outcome->error.has_value());
        EXPECT_FALSE(outcome->completed);
        // An unlisted archive is reported by its bare name, the others by their URL.
        EXPECT_EQ(outcome->error->first, c.errorName.empty() ? url(c.name) : c.errorName);
        EXPECT_NE(outcome->error->second.find(c.message), std::string::npos) << outcome->error->second;
    }
    EXPECT_FALSE(fs::exists(dir / "persistent" / "evil.zip"));
    EXPECT_EQ(storedMd5("lost.zip"), "<none>");

    // No request at all.
    std::optional<std::pair<std::string, std::string>> error;
    // This load info has no request attached. The error is reported before StartCoroutine returns,
    // which is why it can be checked without pumping frames and why capturing a local by reference
    // works.
    host->StartCoroutine(loader.Load(
        nullptr, [&](const std::string& n, const std::string& m) { error.emplace(n, m); },
        std::make_shared<AssetBundleLoadData>("x"), nullptr));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, (std::pair<std::string, std::string>{"", "cannot load a null object"}));
}

}  // namespace
