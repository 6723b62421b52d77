#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/AssetBundleLoadData.h"
#include "assets/AssetBundleRelation.h"
#include "assets/AssetCaching.h"
#include "assets/LoadCallbacks.h"
#include "engine/AssetBundle.h"
#include "engine/Callback.h"
#include "engine/Lifetime.h"
#include "engine/Routine.h"

// Asks the bundle manager to run a group's load routine for a bundle: (sceneName, bundleName).
using LoadAssetBundleCallback =
    engine::Callback<void(const std::string& sceneName, const std::string& bundleName)>;

// The bundles of one group, by bundle name: their loads with dependencies first, their reference
// counts and their asset caches. Relations and caches are kept in the order they were made.
class OneSceneAssetBundles {
public:
    explicit OneSceneAssetBundles(std::string sceneName) : sceneName(std::move(sceneName)) {}
    OneSceneAssetBundles(const OneSceneAssetBundles&) = delete;
    OneSceneAssetBundles& operator=(const OneSceneAssetBundles&) = delete;

    // Registers the bundle and has labcb start its load. A bundle registered already is left
    // alone, unless its last load failed: then it is loaded anew (released first when nothing
    // else refers to it). Without the manifest nothing is registered and le is told.
    void LoadAssetBundle(const std::string& bundleName, LoadProgress lp, LoadError le,
                         LoadAssetBundleCallback labcb);
    // The load of a registered bundle: its dependencies in the manifest's order, then its fetch.
    // A dependency that fails ends it: le hears the dependency's own error, then once that the
    // bundle failed with it; the bundle is not fetched.
    engine::Routine Load(std::string bundleName);
    engine::Routine LoadDependence(std::string bundleName, std::string referenceBundleName, LoadProgress lp,
                                   LoadError le, std::shared_ptr<AssetBundleLoadData> loadData);
    // A progress record sized by the version entries of the bundle and all its dependencies.
    std::shared_ptr<AssetBundleLoadData> GenerateAssetBundleLoadData(const std::string& bundleName);

    bool IsLoading(const std::string& bundleName) const;
    bool IsFinsh(const std::string& bundleName) const;
    std::shared_ptr<engine::Object> LoadAsset(const std::string& bundleName, const std::string& assetName);
    std::vector<std::shared_ptr<engine::Object>> LoadAllAssets(const std::string& bundleName);
    std::vector<std::shared_ptr<engine::Object>> LoadAssetWithSubAssets(const std::string& bundleName,
                                                                        const std::string& assetName);
    engine::AssetBundle* GetAB(const std::string& bundleName) const;
    void UnLoadAsset(const std::string& bundleName, const std::string& assetName);
    void UnLoadAllAsset(const std::string& bundleName);
    void UnLoadAll();
    // Releases the bundle's hold on its dependencies (releasing those nothing else holds) and,
    // when nothing refers to it, unloads it and forgets it.
    void Dispose(const std::string& bundleName);
    void DisposeAll();
    void DisposeAndUnLoadAll();
    void GetAllAssetNames(const std::string& bundleName);

    AssetBundleRelation* relation(const std::string& bundleName) const;
    AssetCaching* cache(const std::string& bundleName);

    std::vector<std::shared_ptr<AssetBundleRelation>> abRelationDict;
    std::vector<std::pair<std::string, AssetCaching>> assetCacheDict;
    std::string sceneName;

private:
    std::shared_ptr<AssetBundleRelation> shared(const std::string& bundleName) const;
    AssetCaching& makeCache(const std::string& bundleName);
    // `chain`: the bundles whose loads wait on this one, the requested bundle first.
    engine::Routine loadBundle(std::string bundleName, std::vector<std::string> chain);
    engine::Routine loadDependence(std::string bundleName, std::string referenceBundleName, LoadProgress lp,
                                   LoadError le, std::shared_ptr<AssetBundleLoadData> loadData,
                                   std::vector<std::string> chain);
    // Routines hosted elsewhere stop touching the group once it is gone.
    engine::Lifetime life_;
};
