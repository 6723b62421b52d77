#include "assets/AssetBundleManifestLoader.h"

#include "engine/Debug.h"

engine::Routine AssetBundleManifestLoader::Load(LoadComplete completeFunc, LoadError errorFunc,
                                                std::shared_ptr<engine::WebRequest> request) {
    if (!request) {
        if (errorFunc) errorFunc("", "no request");
        co_return;
    }
    // A named wait: g++ 12 destroys a temporary of a co_await operand twice.
    engine::WaitUntil fetched{[request] { return request->isDone(); }};
    auto alive = alive_;
    co_await fetched;
    if (!*alive) {
        request->Dispose();
        co_return;
    }
    if (!request->error().empty()) {
        if (errorFunc) errorFunc(request->url(), request->error());
    } else if (request->isDone() && request->downloadProgress() >= 1.0f) {
        // A manifest loaded again replaces the open one (the engine opens a bundle name once).
        if (assetBundle) UnLoad();
        std::string error;
        engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory(request->bytes(), &error);
        std::shared_ptr<engine::AssetBundleManifest> loaded;
        if (bundle) loaded = bundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
        if (loaded) {
            assetBundle = bundle;
            manifest = std::move(loaded);
            finish = true;
            if (completeFunc) completeFunc(request->url());
        } else {
            if (!error.empty()) engine::Debug::LogError("manifest " + request->url() + ": " + error);
            if (bundle) bundle->Unload(true);
            if (errorFunc) errorFunc(request->url(), "AssetBundleManifest Download failed。");
        }
    }
    request->Dispose();
}

std::vector<std::string> AssetBundleManifestLoader::GetDependencies(const std::string& bundleName) const {
    return manifest ? manifest->GetAllDependencies(bundleName) : std::vector<std::string>{};
}

void AssetBundleManifestLoader::UnLoad() {
    if (engine::AssetBundle* b = assetBundle.get()) b->Unload(true);
    assetBundle.reset();
}
