#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "HotUpdateLoad.h"
#include "assets/HotUpdateManager.h"
#include "assets/VersionData.h"
#include "core/AppAlert.h"
#include "core/AppConst.h"
#include "core/PathUtil.h"
#include "engine/Application.h"
#include "engine/AssetBundleWriter.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "testserver/HttpServer.h"
#include "testserver/Loopback.h"

namespace bundlehost {

namespace fs = std::filesystem;

using testserver::pumpFrames;
using testserver::pumpUntil;
inline std::string ownLoopback() {
    return testserver::uniqueLoopback();
}

// One bundle of the host: its bundle name ("hall/hall.ab"), the bundles it depends on directly (as
// the manifest lists them) and what it holds.
struct HostBundle {
    std::string name;
    std::vector<std::string> dependencies;
    std::function<void(engine::AssetBundleWriter&)> assets;
};

// A UI package (the toolkit's XML) with a button item "Button1" and a panel "Panel" that holds one,
// "btn_ok".
inline std::string panelPackageXml(const std::string& id, const std::string& name) {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<package id=")" +
           id + R"(" name=")" + name + R"(">
  <component id="b0" name="Button1" width="120" height="40" extension="button">
    <controller name="button"><page name="up"/><page name="down"/></controller>
    <text id="n0" name="title" width="120" height="40" fontSize="20"/>
    <button mode="common" title="OK"/>
  </component>
  <component id="w0" name="Panel" width="400" height="300">
    <graph id="n0" name="bg" type="rect" width="400" height="300" fillColor="#202020"/>
    <component id="n1" name="btn_ok" src="b0" x="140" y="200"/>
  </component>
</package>
)";
}

// A content host for the client: bundles made with the engine's writer, the version file
// "a_version.json" and the manifest bundle "Android" in a host tree of a fresh temp folder, served
// over HTTP on a loopback address of this test, with the client's asset address pointing at it and
// a fresh persistent folder (hot-update copies, preferences). Logs and message boxes are captured.
//
//     addBundle({"hall/hall.ab", {"hall/base.ab"}, [](auto& w) { w.addText("greeting", "hi"); }});
//     addScene("hall", "hall", "hall/hall.ab");
//     publish();
//     loadHotUpdate();   // init, the manifest and the version file, as the boot does
class BundleHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::reset();
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() /
              ("bundle-host-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir);
        root = dir / "host";
        fs::create_directories(root);
        engine::Application::setPaths((dir / "persistent").string(), (dir / "embedded").string());
        engine::PlayerPrefs::setFilePath((dir / "prefs.json").string());
        engine::PlayerPrefs::reload();
        engine::Application::setDebugBuild(true);
        engine::Debug::setSink([this](engine::LogType type, std::string_view line) {
            std::lock_guard lock(logMutex_);
            logs_.emplace_back(type, std::string(line));
        });
        AppAlert::setPresenter({[this](const std::string& text, AppAlert::Callback, AppAlert::Callback) {
                                    alerts.push_back(text);
                                },
                                {}});
    }

    void TearDown() override {
        engine::Engine::reset();
        server.reset();
        engine::Debug::setSink({});
        AppAlert::setPresenter({});
        engine::Settings::erase("ASSERT_WEB_DOMAIN");
        AppConst::reloadSettings();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // --- the host tree ---
    // <root>/Android/1_0_3/StreamingAssets/Android: the remote asset root.
    fs::path assetRoot() const {
        return root / "Android" / AppConst::assetVer / "StreamingAssets" / "Android";
    }

    // Writes the bundle's file at once and lists it in the version file and the manifest.
    void addBundle(const HostBundle& bundle) {
        engine::AssetBundleWriter writer(bundle.name);
        if (bundle.assets) bundle.assets(writer);
        std::string error;
        std::string bytes = writer.finish(&error);
        ASSERT_FALSE(bytes.empty()) << bundle.name << ": " << error;
        putOnHost(bundle.name, bytes);
        hostBytes[bundle.name] = bytes;
        VersionFileInfo info;
        info.assetBundle = fs::path(bundle.name).filename().string();
        info.path = PathUtil::STREAMINGASSETS + PathUtil::ANDROID + "/" + bundle.name;
        info.fileSize = static_cast<int64_t>(bytes.size());
        info.md5 = versionMd5Text(bytes);
        info.fileVersion = 1;
        info.platform = PathUtil::ANDROID;
        info.bundleName = bundle.name;
        version.files.push_back(info);
        manifest.push_back({bundle.name, bundle.dependencies});
    }
    // A folder record of a scene group.
    void addScene(const std::string& sceneName, const std::string& folder, const std::string& bundleName) {
        version.scenes.push_back({sceneName, folder, bundleName});
    }
    // Takes a bundle's file off the host (its version entry stays: fetches of it fail with 404) and
    // puts it back.
    void dropFromHost(const std::string& bundleName) { fs::remove(assetRoot() / bundleName); }
    void restoreOnHost(const std::string& bundleName) { putOnHost(bundleName, hostBytes.at(bundleName)); }

    // Writes the version file and the manifest bundle, starts the server and points the client's
    // asset address at it. Called again, it writes them anew for the same server.
    void publish() {
        writeFile(assetRoot().parent_path() / PathUtil::VERSION, version.ToJson());
        engine::AssetBundleWriter writer(PathUtil::ANDROID);
        writer.addManifest(manifest);
        std::string error;
        const std::string bytes = writer.finish(&error);
        ASSERT_FALSE(bytes.empty()) << error;
        writeFile(assetRoot() / PathUtil::ANDROID, bytes);
        if (server) return;
        server = std::make_unique<testserver::HttpServer>(ownLoopback(), 0);
        server->serveDirectory("/", root.string());
        engine::Settings::set("ASSERT_WEB_DOMAIN", server->url() + "/");
        AppConst::reloadSettings();
    }

    // Stops the server (connections are refused) and starts it again on the same address and port.
    void takeHostDown() {
        downHost_ = server->host();
        downPort_ = server->port();
        server.reset();
    }
    void bringHostBack() {
        server = std::make_unique<testserver::HttpServer>(downHost_, downPort_);
        server->serveDirectory("/", root.string());
    }

    // The copy the app carries: the named bundles of the host as they are now, the version file as
    // published last (so it may list bundles the copy lacks) and embed_files.txt naming them all, in
    // <streaming>/Android_embed.
    void embedCopy(const std::vector<std::string>& bundleNames = {}) {
        const fs::path embed =
            fs::path(engine::Application::streamingAssetsPath()) / (PathUtil::ANDROID + "_embed");
        fs::remove_all(embed);
        std::string listing;
        for (const std::string& name : bundleNames) {
            writeFile(embed / name, hostBytes.at(name));
            listing += PathUtil::ANDROID + "_embed/" + name + "\n";
        }
        writeFile(embed / PathUtil::VERSION, version.ToJson());
        listing += PathUtil::ANDROID + "_embed/" + PathUtil::VERSION + "\n";
        writeFile(embed / PathUtil::EMBED_FILES_TXT, listing);
    }

    // --- the client side ---
    // The hot-update manager made afresh (init), as the boot starts it.
    HotUpdateManager* hotUpdate() { return startedHotUpdate(); }
    // The manifest bundle and the version file fetched from the host; each pumped until it is done.
    void loadManifest() { ASSERT_EQ(tryLoadManifest(), ""); }
    void loadVersionFile() { ASSERT_EQ(tryLoadVersionFile(), ""); }
    void loadHotUpdate() {
        loadManifest();
        loadVersionFile();
    }

    // --- what happened ---
    // Bundle files asked of the host from its request number `since` on, by bundle name.
    std::vector<std::string> bundleFetchesSince(size_t since) const {
        const std::string folder = "/StreamingAssets/Android/";
        std::vector<std::string> out;
        const auto requests = server->requests();
        for (size_t i = since; i < requests.size(); ++i)
            if (auto at = requests[i].path.find(folder);
                at != std::string::npos && requests[i].path.ends_with(".ab"))
                out.push_back(requests[i].path.substr(at + folder.size()));
        return out;
    }
    std::vector<std::pair<engine::LogType, std::string>> logs() {
        std::lock_guard lock(logMutex_);
        return logs_;
    }
    // Lines holding `part` (of that type, when given).
    int countLogged(const std::string& part, std::optional<engine::LogType> type = std::nullopt) {
        int n = 0;
        for (const auto& [t, line] : logs())
            if ((!type || t == *type) && line.find(part) != std::string::npos) ++n;
        return n;
    }
    bool logged(const std::string& part, std::optional<engine::LogType> type = std::nullopt) {
        return countLogged(part, type) > 0;
    }
    void clearLogs() {
        std::lock_guard lock(logMutex_);
        logs_.clear();
    }

    static void writeFile(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path dir;
    fs::path root;
    VersionData version;
    std::vector<engine::AssetBundleManifest::Entry> manifest;
    std::map<std::string, std::string> hostBytes;
    std::unique_ptr<testserver::HttpServer> server;
    std::vector<std::string> alerts;

private:
    void putOnHost(const std::string& bundleName, const std::string& bytes) {
        writeFile(assetRoot() / bundleName, bytes);
    }

    std::mutex logMutex_;
    std::vector<std::pair<engine::LogType, std::string>> logs_;
    std::string downHost_;
    int downPort_ = 0;
};

}  // namespace bundlehost
