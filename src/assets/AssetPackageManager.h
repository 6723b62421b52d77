#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/LoadCallbacks.h"
#include "assets/OneSceneAssetBundles.h"
#include "engine/AssetBundle.h"
#include "engine/Lifetime.h"
#include "engine/Routine.h"

namespace script {
template <class T>
class Binder;
}

// One group of bundles ("common", "hall", a game's package): its folders, each held by a bundle
// the version file names, and the bundles loaded for them.
class AssetPackageManager {
public:
    explicit AssetPackageManager(std::string sceneName) : oneSceneAssetBundles(std::move(sceneName)) {}
    AssetPackageManager(const AssetPackageManager&) = delete;
    AssetPackageManager& operator=(const AssetPackageManager&) = delete;

    // Takes the folders of the version file's records of the group, and with ContainGameCommon
    // those of "game_common". A folder named twice fails it: false, the reason in `error` (the
    // group, the folder and both bundles), the folders left as they were.
    bool ReadRecord(const std::string& sceneName, bool ContainGameCommon, std::string* error = nullptr);

    void LoadAssetBundle(const std::string& folderName, LoadProgress lp, LoadError le,
                         LoadAssetBundleCallback labcb);
    engine::Routine Load(std::string bundleName) { return oneSceneAssetBundles.Load(std::move(bundleName)); }
    // The folder's bundle; empty when the group has no such folder.
    std::string GetBundleName(const std::string& folderName) const;
    bool IsLoading(const std::string& folderName) const;
    bool IsFinsh(const std::string& folderName) const;
    std::shared_ptr<engine::Object> LoadAsset(const std::string& folderName, const std::string& assetName);
    std::vector<std::shared_ptr<engine::Object>> LoadAllAssets(const std::string& folderName);
    std::vector<std::shared_ptr<engine::Object>> LoadAssetWithSubAssets(const std::string& folderName,
                                                                        const std::string& assetName);
    engine::AssetBundle* GetAB(const std::string& folderName) const;
    engine::AssetBundle* getAssetBundle(const std::string&) const { return nullptr; }
    void UnLoadAsset(const std::string& folderName, const std::string& assetName);
    void UnLoadAllAsset(const std::string& folderName);
    void UnLoadAll() { oneSceneAssetBundles.UnLoadAll(); }
    void Dispose(const std::string& folderName);
    void DisposeAndUnLoad(const std::string& folderName);
    void DisposeAll() { oneSceneAssetBundles.DisposeAll(); }
    void DisposeAndUnLoadAll() { oneSceneAssetBundles.DisposeAndUnLoadAll(); }
    void GetAllAssetNames(const std::string& folderName);

    std::weak_ptr<const void> aliveToken() const { return life_.token(); }
    static void scriptBind(script::Binder<AssetPackageManager>& b);

    OneSceneAssetBundles oneSceneAssetBundles;
    std::map<std::string, std::string> folderBundleDict;
    // What the group's first load request asked for; the records are read with it again while
    // the group has no folders (it was made before the version file arrived).
    bool containGameCommon = false;

private:
    enum class Miss { Warning, Error };
    // The folder's bundle, or none with the line "no bundle for the folder ..." of that kind.
    const std::string* bundleOf(const std::string& folderName, Miss kind) const;
    engine::Lifetime life_;
};
