#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assets/AssetBundleLoadData.h"
#include "assets/AssetBundleLoader.h"
#include "assets/LoadCallbacks.h"
#include "engine/AssetBundle.h"
#include "engine/Routine.h"

// One bundle of a group: its fetch and opened bundle, the bundles it depends on and the
// bundles of the group that depend on it.
class AssetBundleRelation {
public:
    AssetBundleRelation(std::string bundleName, LoadProgress lp, LoadError le,
                        std::shared_ptr<AssetBundleLoadData> loadData);
    AssetBundleRelation(const AssetBundleRelation&) = delete;
    AssetBundleRelation& operator=(const AssetBundleRelation&) = delete;

    // The lists ignore empty names and hold each name once.
    void AddDependence(const std::string& name);
    void RemoveDependence(const std::string& name);
    std::vector<std::string> GetAllDependences() const { return dependenceBundleList; }
    void AddReference(const std::string& name);
    // True when the name was listed and the list is empty now.
    bool RemoveReference(const std::string& name);
    std::vector<std::string> GetAllReferences() const { return referenceBundleList; }

    // The fetch (none once disposed).
    engine::Routine Load();
    // A fresh fetch with these callbacks and record, for a bundle whose fetch failed; its
    // references and dependencies stay.
    void Renew(LoadProgress lp, LoadError le, std::shared_ptr<AssetBundleLoadData> data);

    std::shared_ptr<engine::Object> LoadAsset(const std::string& assetName);
    std::vector<std::shared_ptr<engine::Object>> LoadAllAssets();
    std::vector<std::shared_ptr<engine::Object>> LoadAssetWithSubAssets(const std::string& assetName);
    void UnLoadAsset(const std::shared_ptr<engine::Object>& asset);
    // Unloads the bundle (objects loaded from it stay alive) and drops the loader.
    void Dispose();
    void GetAllAssetNames();
    void onLoadComplete(const std::string& bundlePath);

    engine::AssetBundle* AB() const { return assetBundleLoader ? assetBundleLoader->AB() : nullptr; }
    const std::string& BundleName() const { return bundleName; }
    const LoadProgress& LoadProgessFun() const { return progressFunc; }
    const LoadError& loadErrorFunc() const { return errorFunc; }
    bool Finish() const { return finish; }
    const std::shared_ptr<AssetBundleLoadData>& LoadData() const { return loadData; }

    std::unique_ptr<AssetBundleLoader> assetBundleLoader;
    std::shared_ptr<AssetBundleLoadData> loadData;
    std::string bundleName;
    std::vector<std::string> referenceBundleList;
    LoadProgress progressFunc;
    LoadError errorFunc;
    bool finish = false;
    std::vector<std::string> dependenceBundleList;
    // Its load (dependencies, then the fetch) is under way.
    bool loading = false;
    // Its last load ended without the bundle: its fetch or a dependency failed.
    bool failed = false;
    // Counts the loads started on it, so a load that was overtaken stops.
    int generation = 0;

private:
    void makeLoader();
    // The caller's callbacks, called through copies: a callback may release this bundle.
    void onProgress(const std::shared_ptr<AssetBundleLoadData>& data);
    void onError(const std::string& name, const std::string& message);
};
