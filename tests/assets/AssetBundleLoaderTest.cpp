/*
 * Checks what one AssetBundleLoader does with one bundle: which source it reads (the host, the
 * stored copy or the embedded folder), what it leaves on disk and in the preferences, and how a
 * failure reaches the caller. SetUp prepares two bundles; a test publishes them, loads the version
 * data and, except in the test on replaced loaders, calls fetch(). That drives the loader's
 * routine on the hot-update manager and hands back an Outcome, which is compared with the stored
 * file, the remembered md5 and the host's request count.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BundleHostFixture.h"
#include "assets/AssetBundleLoader.h"
#include "engine/AssetBundle.h"

namespace {

using namespace bundlehost;

// The fetch of one bundle: where it reads from, what it writes back and remembers.
class AssetBundleLoaderTest : public BundleHostTest {
protected:
    void SetUp() override {
        BundleHostTest::SetUp();
        // The switch is static and outlives a test, so it is cleared here and again in TearDown;
        // the embedded-copy test turns it on.
        AssetBundleLoader::WRITE_INIT_FILE_TO_HOTUPDATE = false;
        addBundle({"common/localdb.ab", {}, [](auto& w) { w.addText("User", "<rows/>"); }});
        addBundle({"hall/hall.ab", {}, [](auto& w) { w.addText("greeting", "hi"); }});
    }
    void TearDown() override {
        AssetBundleLoader::WRITE_INIT_FILE_TO_HOTUPDATE = false;
        BundleHostTest::TearDown();
    }

    // Owns the loader besides its results, so that the loader lives while its routine runs and
    // AB() can be asked afterwards. When the wait ends on a message box, completed and error may
    // both still have their defaults.
    struct Outcome {
        bool completed = false;
        std::string error;
        std::shared_ptr<AssetBundleLoadData> data;
        std::unique_ptr<AssetBundleLoader> loader;
        std::function<void()> onError;  // run inside the error callback
    };
    // One fetch run to its end (or until nothing more can happen). The outcome lives on the heap:
    // the callbacks hold it.
    std::unique_ptr<Outcome> fetch(const std::string& bundle, bool downloadOnly = false,
                                   std::function<void(Outcome&)> insideError = nullptr) {
        auto o = std::make_unique<Outcome>();
        // The callbacks capture this raw pointer. It stays valid when the unique_ptr is returned,
        // because that moves the ownership and not the object.
        Outcome* out = o.get();
        out->data = std::make_shared<AssetBundleLoadData>(bundle);
        out->data->IsDownLoaderMode = downloadOnly;
        out->loader = std::make_unique<AssetBundleLoader>(
            bundle, [out](const std::string&) { out->completed = true; }, nullptr,
            [out, insideError](const std::string& name, const std::string& e) {
                // Runs before error is filled in. A callback that destroys out.loader is therefore
                // followed by a read of name and e, so both references have to outlive the loader.
                if (insideError) insideError(*out);
                out->error = name + "|" + e;  // read after the callback may have dropped the loader
            },
            out->data);
        hotUpdate()->StartCoroutine(out->loader->Load());
        // A message box ends the wait as well, so a returned Outcome is no proof of success:
        // callers check completed or error.
        pumpUntil([&] { return out->completed || !out->error.empty() || !alerts.empty(); });
        return o;
    }
    // Matches by substring over the requests the host has seen so far in the test, so "hall.ab"
    // counts each path that contains it. The counts add up over several fetches.
    size_t fetchesOf(const std::string& bundle) {
        size_t n = 0;
        for (auto& r : server->requests())
            if (r.path.find(bundle) != std::string::npos) ++n;
        return n;
    }
    fs::path localCopy(const std::string& bundle) {
        return fs::path(PathUtil::GetHotUpdatePath()) / "StreamingAssets/Android" / bundle;
    }
    // The md5 is remembered under the file's path below the hot-update folder. The default
    // "(none)" tells a missing key from a stored value.
    std::string md5Pref(const std::string& bundle) {
        return engine::PlayerPrefs::GetString("StreamingAssets/Android/" + bundle, "(none)");
    }
};

TEST_F(AssetBundleLoaderTest, FirstUseFetchesAndRemembersThenTheLocalCopyServes) {
    publish();
    loadHotUpdate();
    {
        auto o = fetch("common/localdb.ab");
        ASSERT_TRUE(o->completed) << o->error;
        ASSERT_NE(o->loader->AB(), nullptr);
        EXPECT_EQ(o->loader->AB()->LoadAsset<engine::TextAsset>("User")->bytes, "<rows/>");
        EXPECT_TRUE(o->data->IsUpdateWriteLocalDB);
        EXPECT_EQ(md5Pref("common/localdb.ab"), versionMd5Text(hostBytes["common/localdb.ab"]));
        EXPECT_TRUE(fs::exists(localCopy("common/localdb.ab")));
        EXPECT_EQ(fetchesOf("localdb.ab"), 1u);
        o->loader->Dispose();
    }
    {
        auto o = fetch("common/localdb.ab");
        ASSERT_TRUE(o->completed) << o->error;
        EXPECT_FALSE(o->data->IsUpdateWriteLocalDB);  // read locally, not written
        EXPECT_EQ(fetchesOf("localdb.ab"), 1u);
        EXPECT_TRUE(logged("reading the local file: file:///"));
        o->loader->Dispose();
    }
    // A local copy without a remembered md5 (first use) is not trusted: the network serves.
    engine::PlayerPrefs::DeleteKey("StreamingAssets/Android/common/localdb.ab");
    auto o = fetch("common/localdb.ab");
    ASSERT_TRUE(o->completed) << o->error;
    // The count rises from 1 to 2 although the file is still on disk: a stored copy serves when
    // its md5 is remembered too.
    EXPECT_EQ(fetchesOf("localdb.ab"), 2u);
}

TEST_F(AssetBundleLoaderTest, DownloadOnlyWritesAndRemembersButOpensNothing) {
    publish();
    loadHotUpdate();
    auto o = fetch("hall/hall.ab", true);
    ASSERT_TRUE(o->completed) << o->error;
    EXPECT_EQ(o->loader->AB(), nullptr);
    EXPECT_TRUE(fs::exists(localCopy("hall/hall.ab")));
    EXPECT_NE(md5Pref("hall/hall.ab"), "(none)");
}

TEST_F(AssetBundleLoaderTest, AFailedFetchMarksTheLoadAndRemembersNothing) {
    publish();
    loadHotUpdate();
    // Taken away after publish(), so the version data still lists the bundle and the fetch gets as
    // far as the host's 404.
    dropFromHost("hall/hall.ab");
    auto o = fetch("hall/hall.ab");
    EXPECT_FALSE(o->completed);
    EXPECT_NE(o->error.find("404"), std::string::npos) << o->error;
    EXPECT_TRUE(o->data->IsFault);
    EXPECT_EQ(md5Pref("hall/hall.ab"), "(none)");
    EXPECT_FALSE(fs::exists(localCopy("hall/hall.ab")));
    EXPECT_TRUE(logged("failed to load the asset ", engine::LogType::Error));
}

TEST_F(AssetBundleLoaderTest, AnErrorCallbackMayDropTheLoaderThatCallsIt) {
    publish();
    loadHotUpdate();
    dropFromHost("hall/hall.ab");
    // Destroys the loader while it is still inside its own error callback, so whatever runs after
    // the callback must not touch the loader's members.
    auto o = fetch("hall/hall.ab", false, [](Outcome& out) { out.loader.reset(); });
    EXPECT_EQ(o->loader, nullptr);
    EXPECT_EQ(o->error.substr(0, o->error.find('|')), "hall/hall.ab");
}

TEST_F(AssetBundleLoaderTest, BytesThatAreNotTheListedFileAreNeitherKeptNorRemembered) {
    publish();
    loadHotUpdate();
    // Replaces the served bytes after publish(), so the version data keeps the md5 of the real
    // bundle. The request itself succeeds, and comparing the md5 is what tells the two apart.
    writeFile(assetRoot() / "hall/hall.ab", "<html>sign in to the network</html>");
    auto o = fetch("hall/hall.ab");
    EXPECT_FALSE(o->completed);
    EXPECT_NE(o->error.find("md5 mismatch"), std::string::npos) << o->error;
    EXPECT_TRUE(o->data->IsFault);
    EXPECT_EQ(md5Pref("hall/hall.ab"), "(none)");
    EXPECT_FALSE(fs::exists(localCopy("hall/hall.ab")));
}

TEST_F(AssetBundleLoaderTest, AStoredCopyChangedOnDiskIsFetchedAgain) {
    publish();
    loadHotUpdate();
    // Download-only, so the file and its md5 are stored while no bundle is opened.
    ASSERT_TRUE(fetch("hall/hall.ab", true)->completed);
    // The remembered md5 still equals the listed one; the change shows in the bytes of the file
    // alone.
    writeFile(localCopy("hall/hall.ab"), "damaged on disk");
    auto o = fetch("hall/hall.ab");
    ASSERT_TRUE(o->completed) << o->error;
    EXPECT_EQ(fetchesOf("hall.ab"), 2u);
    ASSERT_NE(o->loader->AB(), nullptr);
    EXPECT_EQ(o->loader->AB()->LoadAsset<engine::TextAsset>("greeting")->bytes, "hi");
    std::ifstream in(localCopy("hall/hall.ab"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), hostBytes["hall/hall.ab"]);
    EXPECT_EQ(md5Pref("hall/hall.ab"), versionMd5Text(hostBytes["hall/hall.ab"]));
}

TEST_F(AssetBundleLoaderTest, ReplacingTheLoadersWhileTheyWaitEndsTheirRoutinesQuietly) {
    publish();
    const std::string www = PathUtil::GetWWWPath();
    // The answer is held on the host until release("version"), which fixes the order: the loaders
    // are replaced while the request is still open.
    server->onPath("/Android/" + AppConst::assetVer + "/StreamingAssets/a_version.json",
                   [](const auto&) { return testserver::HttpAnswer::raw("{}").heldUntil("version"); });
    bool called = false;
    // Cutting the www path at its last slash drops the platform folder, which gives the address of
    // the version file beside it.
    auto request = engine::WebRequest::Get(www.substr(0, www.rfind('/')) + "/" + PathUtil::VERSION);
    request->SendWebRequest();
    // Success and error set the same flag, since neither callback may run once the loaders are
    // replaced.
    hotUpdate()->loadVersionFile([&](const std::string&) { called = true; },
                                 [&](const std::string&, const std::string&) { called = true; }, request);
    hotUpdate()->init();  // a script starts over while the version file is on its way
    server->release("version");
    // Waits for the request itself, then gives the routines three more frames. Without this the
    // flag could be false merely because the answer had not arrived.
    ASSERT_TRUE(pumpUntil([&] { return request->isDone(); }));
    bundlehost::pumpFrames(3);
    EXPECT_FALSE(called);
    EXPECT_FALSE(hotUpdate()->VersionFinish());
}

TEST_F(AssetBundleLoaderTest, AVersionPathThatLeavesTheHotUpdateFolderIsRefused) {
    // The first ".." cancels StreamingAssets and the second climbs out of the hot-update folder.
    // The entry is changed before publish() so that the host's version file carries it.
    for (auto& f : version.files)
        if (f.bundleName == "hall/hall.ab") f.path = "StreamingAssets/../../outside/hall.ab";
    publish();
    loadHotUpdate();
    auto o = fetch("hall/hall.ab");
    EXPECT_FALSE(o->completed);
    EXPECT_NE(o->error.find("refused"), std::string::npos) << o->error;
    EXPECT_TRUE(o->data->IsFault);
    EXPECT_FALSE(fs::exists(dir / "outside"));
    EXPECT_FALSE(fs::exists(dir / "persistent" / "outside"));
    // No request at all: the path is refused before the network is used.
    EXPECT_EQ(fetchesOf("hall.ab"), 0u);
}

TEST_F(AssetBundleLoaderTest, ABundleWithoutAVersionEntryFailsThroughItsErrorCallback) {
    publish();
    loadHotUpdate();
    auto o = fetch("hall/nothere.ab");
    EXPECT_FALSE(o->completed);
    EXPECT_EQ(o->error, "hall/nothere.ab|no version information for the file hall/nothere.ab");
    EXPECT_TRUE(o->data->IsFault);
    // The caller's error path reports it; the fetch adds no message box of its own.
    EXPECT_TRUE(alerts.empty());
}

TEST_F(AssetBundleLoaderTest, EmbeddedCopyModeReadsTheEmbeddedFolderWhenTheLocalCopyIsGone) {
    publish();
    loadHotUpdate();
    // A normal fetch first, so that the md5 is remembered; the next line then removes the file but
    // not the md5.
    ASSERT_TRUE(fetch("hall/hall.ab")->completed);
    fs::remove(localCopy("hall/hall.ab"));
    writeFile(dir / "embedded" / "Android_embed" / "hall" / "hall.ab", hostBytes["hall/hall.ab"]);
    AssetBundleLoader::WRITE_INIT_FILE_TO_HOTUPDATE = true;
    // Closes bundles left open by the first fetch, so the second one has to open the bytes it
    // reads itself.
    engine::AssetBundle::UnloadAllAssetBundles(false);
    auto o = fetch("hall/hall.ab");
    ASSERT_TRUE(o->completed) << o->error;
    // The one request is that of the first fetch.
    EXPECT_EQ(fetchesOf("hall.ab"), 1u);  // not the network
    EXPECT_TRUE(logged("reading the embedded file: "));
    EXPECT_TRUE(fs::exists(localCopy("hall/hall.ab")));  // written back
}

}  // namespace
