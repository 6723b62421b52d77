#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "BundleHostFixture.h"
#include "assets/AssetBundleLoader.h"
#include "assets/ContentRequest.h"
#include "assets/VersionSignature.h"
#include "engine/AssetBundle.h"

namespace {

using namespace bundlehost;

// Starts of the client against the content host: which bundles come over the network, what is kept
// and remembered, and what a bad transfer or a forged version file leaves behind.
class HotUpdateFetchTest : public BundleHostTest {
protected:
    void SetUp() override {
        BundleHostTest::SetUp();
        engine::Settings::set(ContentRequest::TIMEOUT_SETTING, "5");
        for (const char* name : {"common/localdb.ab", "common/luascript.ab", "hall/hall.ab", "hall/ui.ab"})
            addBundle({name, {}, [name](auto& w) { w.addText("what", std::string("first ") + name); }});
    }
    void TearDown() override {
        engine::Settings::erase(ContentRequest::TIMEOUT_SETTING);
        engine::Settings::erase(VersionSignature::PUBLIC_KEY_SETTING);
        BundleHostTest::TearDown();
    }

    // A new build of one bundle on the host, listed with its new md5.
    void changeBundle(const std::string& name, const std::string& text) {
        std::erase_if(version.files, [&](const VersionFileInfo& f) { return f.bundleName == name; });
        std::erase_if(manifest, [&](const auto& e) { return e.bundle == name; });
        addBundle({name, {}, [text](auto& w) { w.addText("what", text); }});
    }
    std::string urlPathOf(const std::string& name) const {
        return "/Android/" + AppConst::assetVer + "/StreamingAssets/Android/" + name;
    }

    // A start of the client: the preferences saved and read back, the engine reset, the manifest
    // and the version file loaded anew.
    void restart() {
        engine::PlayerPrefs::Save();
        engine::Engine::reset();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        engine::PlayerPrefs::reload();
        requestsBefore = server->requests().size();
        hotUpdate()->init();
        loadHotUpdate();
    }

    // Every bundle of the version file fetched in turn; the error of each ("" when it completed).
    std::map<std::string, std::string> updateAll() {
        std::map<std::string, std::string> outcome;
        for (const VersionFileInfo& f : version.files)
            outcome[f.bundleName] = fetch(f.bundleName);
        return outcome;
    }
    // One bundle fetched in download-only mode; with `stepClock` the engine clock moves on while it
    // waits, so a time-out can fire.
    std::string fetch(const std::string& name, bool stepClock = false) {
        bool completed = false;
        std::string error;
        auto data = std::make_shared<AssetBundleLoadData>(name);
        data->IsDownLoaderMode = true;
        auto loader = std::make_unique<AssetBundleLoader>(
            name, [&](const std::string&) { completed = true; }, nullptr,
            [&](const std::string&, const std::string& e) { error = e.empty() ? "failed" : e; }, data);
        hotUpdate()->StartCoroutine(loader->Load());
        if (stepClock) {
            // Once the host has the request: frames, then the clock past the time-out, until it ends.
            EXPECT_TRUE(pumpUntil([&] { return !bundleFetches().empty(); }));
            for (int i = 0; i < 40 && !completed && error.empty(); ++i) {
                pumpFrames(50);
                engine::Engine::step(6);
            }
        }
        EXPECT_TRUE(pumpUntil([&] { return completed || !error.empty(); })) << name;
        if (!completed && error.empty()) return "no callback";
        return error;
    }
    // Bundle files asked of the host since the last restart.
    std::vector<std::string> bundleFetches() { return bundleFetchesSince(requestsBefore); }
    fs::path localCopy(const std::string& name) const {
        return fs::path(PathUtil::GetHotUpdatePath()) / "StreamingAssets/Android" / name;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    size_t requestsBefore = 0;
    std::string md5Pref(const std::string& name) {
        return engine::PlayerPrefs::GetString("StreamingAssets/Android/" + name, "(none)");
    }

    void sign(const std::string& privatePem) {
        const fs::path file = assetRoot().parent_path() / PathUtil::VERSION;
        writeFile(file.string() + ".sig", VersionSignature::sign(read(file), privatePem).value());
    }
};

TEST_F(HotUpdateFetchTest, AStartFetchesOnlyWhatChangedSinceTheLastOne) {
    publish();
    restart();
    for (const auto& [name, error] : updateAll()) {
        EXPECT_EQ(error, "") << name;
        EXPECT_EQ(read(localCopy(name)), hostBytes[name]) << name;
        EXPECT_EQ(md5Pref(name), versionMd5Text(hostBytes[name])) << name;
    }
    EXPECT_EQ(bundleFetches().size(), 4u);

    restart();
    for (const auto& [name, error] : updateAll())
        EXPECT_EQ(error, "") << name;
    EXPECT_TRUE(bundleFetches().empty());

    changeBundle("hall/ui.ab", "second");
    publish();
    restart();
    for (const auto& [name, error] : updateAll())
        EXPECT_EQ(error, "") << name;
    EXPECT_EQ(bundleFetches(), std::vector<std::string>{"hall/ui.ab"});
    EXPECT_EQ(read(localCopy("hall/ui.ab")), hostBytes["hall/ui.ab"]);
}

TEST_F(HotUpdateFetchTest, ABadTransferFailsAndKeepsTheOldCopyWithItsMd5) {
    publish();
    restart();
    for (const auto& [name, error] : updateAll())
        ASSERT_EQ(error, "") << name;
    const std::string oldBytes = hostBytes["hall/hall.ab"];
    changeBundle("hall/hall.ab", "a second build, somewhat longer than the first one was");
    publish();
    const std::string newBytes = hostBytes["hall/hall.ab"];

    struct Case {
        const char* what;
        testserver::FileFault fault;
        const char* error;  // a part of the reported error
    };
    testserver::FileFault corrupt, truncated, missing, broken, stalled;
    corrupt.corruptAt = static_cast<int64_t>(newBytes.size() / 2);
    truncated.truncateAfter = static_cast<int64_t>(newBytes.size() / 2);
    missing.status = 404;
    broken.status = 500;
    stalled.stall = true;
    stalled.stallAfter = 10;
    const Case cases[] = {
        {"a corrupt byte", corrupt, "md5 mismatch"},
        {"a truncated body", truncated, ""},
        {"a 404", missing, "404"},
        {"a 500", broken, "500"},
        {"a stall", stalled, "Request timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        server->setFault(urlPathOf("hall/hall.ab"), c.fault);
        const std::string error = fetch("hall/hall.ab", c.fault.stall);
        server->clearFault(urlPathOf("hall/hall.ab"));
        EXPECT_NE(error, "");
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(read(localCopy("hall/hall.ab")), oldBytes);
        EXPECT_EQ(md5Pref("hall/hall.ab"), versionMd5Text(oldBytes));
        for (const auto& e : fs::recursive_directory_iterator(PathUtil::GetHotUpdatePath()))
            EXPECT_EQ(e.path().extension(), e.is_directory() ? "" : ".ab") << e.path();
    }

    // With the host right again, the next start takes the new build.
    restart();
    EXPECT_EQ(fetch("hall/hall.ab"), "");
    EXPECT_EQ(read(localCopy("hall/hall.ab")), newBytes);
    EXPECT_EQ(md5Pref("hall/hall.ab"), versionMd5Text(newBytes));
}

TEST_F(HotUpdateFetchTest, WithAKeyConfiguredOnlyASignedVersionFileIsTrusted) {
    publish();
    const VersionSignature::KeyPair key = VersionSignature::generateKeyPair();

    // No key: taken as the host gives it, and said to be unverified.
    EXPECT_EQ(tryLoadVersionFile(), "");
    EXPECT_TRUE(logged("content unverified", engine::LogType::Warning));

    engine::Settings::set(VersionSignature::PUBLIC_KEY_SETTING, key.publicKeyBase64);
    EXPECT_NE(tryLoadVersionFile().find("refused"), std::string::npos);  // no signature on the host

    sign(key.privatePem);
    clearLogs();
    EXPECT_EQ(tryLoadVersionFile(), "");
    EXPECT_FALSE(logged("content unverified"));

    // One md5 changed after signing: refused before any entry is used; the signed file stays in force.
    const VersionData signedData = hotUpdate()->versionFile()->versionData;
    VersionData forged = version;
    forged.files[0].md5 = versionMd5Text("something else");
    writeFile(assetRoot().parent_path() / PathUtil::VERSION, forged.ToJson());
    const std::string refused = tryLoadVersionFile();
    EXPECT_NE(refused.find("refused"), std::string::npos) << refused;
    EXPECT_TRUE(logged("refused", engine::LogType::Error));
    EXPECT_EQ(hotUpdate()->versionFile()->versionData, signedData);

    // Signed by another key: refused too.
    sign(VersionSignature::generateKeyPair().privatePem);
    EXPECT_NE(tryLoadVersionFile().find("refused"), std::string::npos);
}

TEST_F(HotUpdateFetchTest, AManifestThatIsNotTheListedOneIsDropped) {
    publish();
    // Listed as the generator lists it: no platform for a file without the bundle extension.
    const std::string manifestBytes = read(assetRoot() / PathUtil::ANDROID);
    VersionFileInfo entry;
    entry.assetBundle = PathUtil::ANDROID;
    entry.path = PathUtil::STREAMINGASSETS + PathUtil::ANDROID + "/" + PathUtil::ANDROID;
    entry.fileSize = static_cast<int64_t>(manifestBytes.size());
    entry.md5 = versionMd5Text("another manifest");
    entry.bundleName = entry.path;
    VersionData listed = version;
    listed.files.push_back(entry);
    writeFile(assetRoot().parent_path() / PathUtil::VERSION, listed.ToJson());

    loadManifest();
    const std::string error = tryLoadVersionFile();
    EXPECT_NE(error.find("manifest"), std::string::npos) << error;
    EXPECT_FALSE(hotUpdate()->ManifestFinish());
    EXPECT_FALSE(hotUpdate()->VersionFinish());
    EXPECT_TRUE(hotUpdate()->GetDependencies("hall/hall.ab").empty());
    // The version file alone again does not get past the refused manifest.
    EXPECT_NE(tryLoadVersionFile(), "");

    listed.files.back().md5 = versionMd5Text(manifestBytes);
    writeFile(assetRoot().parent_path() / PathUtil::VERSION, listed.ToJson());
    loadManifest();
    EXPECT_EQ(tryLoadVersionFile(), "");
    EXPECT_TRUE(hotUpdate()->ManifestFinish());
}

}  // namespace
