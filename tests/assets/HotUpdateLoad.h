#pragma once

#include <string>

#include "assets/AssetBundleManager.h"
#include "assets/HotUpdateManager.h"
#include "core/PathUtil.h"
#include "engine/WebRequest.h"
#include "testserver/Loopback.h"

// The boot's first loads against a content host on loopback, each pumped with frames that do not
// move the clock until it ends. Each returns its error, or "" once the load is in force.
namespace bundlehost {

// The hot-update manager, made afresh (init) when nothing has started it yet, as the boot starts it.
inline HotUpdateManager* startedHotUpdate() {
    HotUpdateManager* hot = HotUpdateManager::Instance();
    if (!hot->manifestFile) hot->init();
    return hot;
}

// One of the boot's first two loads: the manifest bundle or the version file from the asset address.
inline std::string tryHotUpdateLoad(bool manifest) {
    HotUpdateManager* hot = startedHotUpdate();
    const std::string www = PathUtil::GetWWWPath();
    const std::string url =
        manifest ? www + "/" + PathUtil::ANDROID : www.substr(0, www.rfind('/')) + "/" + PathUtil::VERSION;
    bool done = false;
    std::string failure;
    auto request = engine::WebRequest::Get(url);
    request->SendWebRequest();
    LoadComplete ok = [&](const std::string&) { done = true; };
    LoadError bad = [&](const std::string&, const std::string& e) { failure = e.empty() ? "failed" : e; };
    if (manifest)
        hot->loadManifestFile(ok, bad, request);
    else
        hot->loadVersionFile(ok, bad, request);
    if (!testserver::pumpUntil([&] { return done || !failure.empty(); })) return url + ": no answer";
    return failure;
}
inline std::string tryLoadManifest() {
    return tryHotUpdateLoad(true);
}
inline std::string tryLoadVersionFile() {
    return tryHotUpdateLoad(false);
}

// A folder of a scene group with its dependencies (and the game common folders, when asked).
inline std::string tryLoadGroup(const std::string& group, const std::string& folder, bool withGameCommon) {
    AssetBundleManager* mgr = AssetBundleManager::Instance();
    std::string failure;
    mgr->LoadAssetBundle(
        group, folder, nullptr, [&](const std::string& b, const std::string& e) { failure = b + ": " + e; },
        withGameCommon);
    if (!testserver::pumpUntil([&] { return mgr->IsFinsh(group, folder) || !failure.empty(); }))
        return group + "/" + folder + " did not load";
    return failure;
}

}  // namespace bundlehost
