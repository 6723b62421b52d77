/*
 * Puts checks in front of an opened bundle. A load by name first needs a bundle and then the name
 * in it; if either is missing, it logs which and returns nothing. Dispose drops the bundle, so
 * later loads stop at the first check until setAssetBundle supplies another.
 */
#include "assets/AssetLoader.h"

#include "engine/Debug.h"
#include "engine/Resources.h"

using engine::Debug;

std::shared_ptr<engine::Object> AssetLoader::LoadAsset(const std::string& assetName) {
    engine::AssetBundle* ab = assetBundle.get();
    if (!ab) {
        Debug::LogError("no bundle is loaded, cannot get the asset " + assetName);
        return nullptr;
    }
    if (!ab->Contains(assetName)) {
        Debug::LogError("the asset " + assetName + " is not in the bundle");
        return nullptr;
    }
    return ab->LoadAsset(assetName);
}

std::vector<std::shared_ptr<engine::Object>> AssetLoader::LoadAllAssets(bool* ok) {
    engine::AssetBundle* ab = assetBundle.get();
    // Tells a failure from an empty result: a bundle without assets gives an empty list with ok
    // true.
    if (ok) *ok = ab != nullptr;
    if (!ab) {
        Debug::LogError("no bundle is loaded, cannot get the assets");
        return {};
    }
    return ab->LoadAllAssets();
}

std::vector<std::shared_ptr<engine::Object>> AssetLoader::LoadAssetWithSubAssets(const std::string& assetName,
                                                                                 bool* ok) {
    engine::AssetBundle* ab = assetBundle.get();
    // Set up front so that both early returns report failure.
    if (ok) *ok = false;
    if (!ab) {
        Debug::LogError("no bundle is loaded, cannot get the asset " + assetName);
        return {};
    }
    if (!ab->Contains(assetName)) {
        Debug::LogError("the asset " + assetName + " is not in the bundle");
        return {};
    }
    if (ok) *ok = true;
    return ab->LoadAssetWithSubAssets(assetName);
}

// Works on the object alone, so it needs no bundle.
void AssetLoader::UnLoadAsset(const std::shared_ptr<engine::Object>& asset) {
    engine::Resources::UnloadAsset(asset);
}

void AssetLoader::Dispose() {
    if (engine::AssetBundle* ab = assetBundle.get()) ab->Unload(false);
    // With the reference dropped, a second Dispose does nothing.
    assetBundle.reset();
}

void AssetLoader::GetAllAssetNames() {
    engine::AssetBundle* ab = assetBundle.get();
    if (!ab) return;
    for (auto& name : ab->GetAllAssetNames())
        Debug::Log(name);
}
