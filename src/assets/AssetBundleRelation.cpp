/*
 * Ties one bundle's loader to the names of the bundles around it. The loader reports back to this
 * object, which records the outcome in finish or failed and passes progress and errors on to the
 * caller's functions. Renew puts a new loader in place and Dispose leaves none, after which asset
 * loads log an error and return nothing. The name lists do not depend on the loader, so they
 * survive both.
 */
#include "assets/AssetBundleRelation.h"

#include <algorithm>

#include "engine/Debug.h"

using engine::Debug;

namespace {

// Keeps the order of first insertion: adding "a", "b" and "a" again leaves "a", "b".
void addOnce(std::vector<std::string>& list, const std::string& name) {
    if (!name.empty() && std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

}  // namespace

AssetBundleRelation::AssetBundleRelation(std::string name, LoadProgress lp, LoadError le,
                                         std::shared_ptr<AssetBundleLoadData> data)
    : loadData(std::move(data)),
      bundleName(std::move(name)),
      progressFunc(std::move(lp)),
      errorFunc(std::move(le)) {
    // Runs in the body because makeLoader reads bundleName and loadData, which the initialisers
    // have set by then.
    makeLoader();
}

// The callbacks are bound to this object's address, so it must outlive the loader and cannot be
// copied or moved.
void AssetBundleRelation::makeLoader() {
    assetBundleLoader = std::make_unique<AssetBundleLoader>(
        bundleName, LoadComplete{this, &AssetBundleRelation::onLoadComplete},
        LoadProgress{this, &AssetBundleRelation::onProgress}, LoadError{this, &AssetBundleRelation::onError},
        loadData);
}

void AssetBundleRelation::Renew(LoadProgress lp, LoadError le, std::shared_ptr<AssetBundleLoadData> data) {
    progressFunc = std::move(lp);
    errorFunc = std::move(le);
    loadData = std::move(data);
    // Both outcome flags are cleared before the new loader exists, so an earlier failure does not
    // count against the new fetch.
    finish = false;
    failed = false;
    if (assetBundleLoader) assetBundleLoader->Dispose();
    makeLoader();
}

void AssetBundleRelation::AddDependence(const std::string& name) {
    addOnce(dependenceBundleList, name);
}

void AssetBundleRelation::RemoveDependence(const std::string& name) {
    std::erase(dependenceBundleList, name);
}

void AssetBundleRelation::AddReference(const std::string& name) {
    addOnce(referenceBundleList, name);
}

// With "a" and "b" listed, removing "a" gives false, removing "b" gives true, and removing "b"
// again gives false. The caller can therefore act once on the last reference.
bool AssetBundleRelation::RemoveReference(const std::string& name) {
    auto it = std::find(referenceBundleList.begin(), referenceBundleList.end(), name);
    if (it == referenceBundleList.end()) return false;
    referenceBundleList.erase(it);
    return referenceBundleList.empty();
}

engine::Routine AssetBundleRelation::Load() {
    return assetBundleLoader ? assetBundleLoader->Load() : engine::Routine();
}

std::shared_ptr<engine::Object> AssetBundleRelation::LoadAsset(const std::string& assetName) {
    if (!assetBundleLoader) {
        Debug::LogError("assetBundleLoader is null, cannot get the asset " + assetName);
        return nullptr;
    }
    return assetBundleLoader->LoadAsset(assetName);
}

std::vector<std::shared_ptr<engine::Object>> AssetBundleRelation::LoadAllAssets() {
    if (!assetBundleLoader) {
        Debug::LogError("assetBundleLoader is null, cannot get the assets");
        return {};
    }
    return assetBundleLoader->LoadAllAssets();
}

std::vector<std::shared_ptr<engine::Object>> AssetBundleRelation::LoadAssetWithSubAssets(
    const std::string& assetName) {
    if (!assetBundleLoader) {
        Debug::LogError("assetBundleLoader is null, cannot get the asset " + assetName);
        return {};
    }
    return assetBundleLoader->LoadAssetWithSubAssets(assetName);
}

void AssetBundleRelation::UnLoadAsset(const std::shared_ptr<engine::Object>& asset) {
    if (!assetBundleLoader) {
        Debug::LogError("assetBundleLoader has no bundle");
        return;
    }
    assetBundleLoader->UnLoadAsset(asset);
}

// The callbacks, record and lists stay, so Renew can still build another loader afterwards.
void AssetBundleRelation::Dispose() {
    if (assetBundleLoader) assetBundleLoader->Dispose();
    assetBundleLoader.reset();
}

void AssetBundleRelation::GetAllAssetNames() {
    if (assetBundleLoader) assetBundleLoader->GetAllAssetNames();
}

void AssetBundleRelation::onLoadComplete(const std::string&) {
    finish = true;
}

void AssetBundleRelation::onProgress(const std::shared_ptr<AssetBundleLoadData>& data) {
    // The copy also covers a callback that calls Renew, which would otherwise overwrite
    // progressFunc while it runs.
    LoadProgress lp = progressFunc;
    lp(data);
}

void AssetBundleRelation::onError(const std::string& name, const std::string& message) {
    // Over before the caller hears of it, so the caller may ask for the bundle again at once.
    failed = true;
    loading = false;
    LoadError le = errorFunc;
    // Must stay the last statement, since this object may be gone when the call returns.
    le(name, message);
}
