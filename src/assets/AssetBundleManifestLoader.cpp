/*
 * Opens a fetched bundle from memory, takes the manifest object out of it and answers dependency
 * queries from that object. Load stores the bundle, manifest, md5 text and finish flag only once
 * the manifest is in hand, and calls the completion callback last, so the callback sees them all
 * set. Before a first successful load, GetDependencies returns an empty list.
 */
#include "assets/AssetBundleManifestLoader.h"

#include "assets/FetchedFile.h"
#include "assets/VersionData.h"
#include "engine/Debug.h"

engine::Routine AssetBundleManifestLoader::Load(LoadComplete completeFunc, LoadError errorFunc,
                                                std::shared_ptr<engine::WebRequest> request) {
    // The handler captures this as a plain pointer, which is why alive_ travels with the request.
    return fetchedFile(
        std::move(request), alive_, errorFunc, [this, completeFunc, errorFunc](const engine::WebRequest& r) {
            // A manifest loaded again replaces the open one (the engine opens a bundle name once).
            if (assetBundle) UnLoad();
            std::string error;
            engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory(r.bytes(), &error);
            std::shared_ptr<engine::AssetBundleManifest> loaded;
            if (bundle) loaded = bundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
            if (loaded) {
                assetBundle = bundle;
                manifest = std::move(loaded);
                md5 = versionMd5Text(r.bytes());
                finish = true;
                if (completeFunc) completeFunc(r.url());
            } else {
                if (!error.empty()) engine::Debug::LogError("manifest " + r.url() + ": " + error);
                // The bundle may have opened without holding a manifest; no member points to it
                // yet, so it is unloaded here.
                if (bundle) bundle->Unload(true);
                if (errorFunc) errorFunc(r.url(), "AssetBundleManifest Download failed。");
            }
        });
}

std::vector<std::string> AssetBundleManifestLoader::GetDependencies(const std::string& bundleName) const {
    return manifest ? manifest->GetAllDependencies(bundleName) : std::vector<std::string>{};
}

void AssetBundleManifestLoader::UnLoad() {
    if (engine::AssetBundle* b = assetBundle.get()) b->Unload(true);
    assetBundle.reset();
}
