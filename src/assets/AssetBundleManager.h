#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetPackageManager.h"
#include "assets/LoadCallbacks.h"
#include "core/Singleton.h"
#include "core/UpdateListener.h"
#include "engine/AssetBundle.h"
#include "script/Hotfix.h"

namespace script {
template <class T>
class Binder;
}

// Loads and releases every content bundle, by group and folder: a group is made on its first load
// request from the version file's records, and a folder's bundle comes with its dependencies first.
// The one behaviour that hosts the load routines, kept across scenes; it also tells frame listeners
// of each update and late update.
class AssetBundleManager : public Singleton<AssetBundleManager> {
    HOTFIX_CLASS(AssetBundleManager, "AssetBundleManager", ctor, LoadAssetBundle, OnLoadAssetBundle,
                 GetBundleName, IsLoading, IsFinsh, LoadAsset, LoadAllAssets, LoadAssetWithSubAssets, GetAB,
                 UnLoadAsset, UnLoadAllAsset, UnLoadAll, Dispose, DisposeAndUnLoad, DisposeAll,
                 DisposeAndUnLoadAll, GetAllAssetNames, GetAssetPakcage, CSAwake, CSUpdate, CSLateUpdate,
                 OnDestroy);

public:
    ENGINE_TYPE_NAME("AssetBundleManager")

    AssetBundleManager();
    ~AssetBundleManager() override;

    // Makes the group on its first request (with the folders of "game_common" when
    // ContainGameCommon is true; later requests do not change that), then loads the folder's
    // bundle. A folder the group lacks, a group that cannot be made and a load that cannot start
    // or fails call le with the folder or bundle and the reason.
    void LoadAssetBundle(const std::string& sceneName, const std::string& folderName, LoadProgress lp,
                         LoadError le, bool ContainGameCommon = false);
    // Starts the group's load routine of a registered bundle (the groups' internal callback).
    void OnLoadAssetBundle(const std::string& sceneName, const std::string& bundleName);
    std::string GetBundleName(const std::string& sceneName, const std::string& folderName);
    bool IsLoading(const std::string& sceneName, const std::string& folderName);
    bool IsFinsh(const std::string& sceneName, const std::string& folderName);
    // Cached per bundle and asset name until the bundle's cache is unloaded.
    std::shared_ptr<engine::Object> LoadAsset(const std::string& sceneName, const std::string& folderName,
                                              const std::string& assetName);
    std::vector<std::shared_ptr<engine::Object>> LoadAllAssets(const std::string& sceneName,
                                                               const std::string& folderName);
    std::vector<std::shared_ptr<engine::Object>> LoadAssetWithSubAssets(const std::string& sceneName,
                                                                        const std::string& folderName,
                                                                        const std::string& assetName);
    engine::AssetBundle* GetAB(const std::string& sceneName, const std::string& folderName);
    void UnLoadAsset(const std::string& sceneName, const std::string& folderName,
                     const std::string& assetName);
    void UnLoadAllAsset(const std::string& sceneName, const std::string& folderName);
    void UnLoadAll(const std::string& sceneName);
    void Dispose(const std::string& sceneName, const std::string& folderName);
    void DisposeAndUnLoad(const std::string& sceneName, const std::string& folderName);
    void DisposeAll(const std::string& sceneName);
    void DisposeAndUnLoadAll(const std::string& sceneName);
    // DisposeAndUnLoadAll of a group that exists; nothing (and no log line) for one that does not.
    void releaseGroup(const std::string& sceneName);
    void GetAllAssetNames(const std::string& sceneName, const std::string& folderName);
    AssetPackageManager* GetAssetPakcage(const std::string& sceneName);

    void CSAwake() override;
    void CSUpdate() override;
    void CSLateUpdate() override;
    void OnDestroy() override;

    std::map<std::string, std::unique_ptr<AssetPackageManager>> nameSceneDict;
    std::unique_ptr<MVC::UpdateListener> onUpdate;
    std::unique_ptr<MVC::UpdateListener> onLateUpdate;

    static void scriptBind(script::Binder<AssetBundleManager>& b);

private:
    enum class Miss { Silent, Log, Warning, Error };
    // The group, or none with the line "no such scene: ..." of that kind.
    AssetPackageManager* group(const std::string& sceneName, Miss kind) const;
};
