#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assets/AssetBundleLoadData.h"
#include "assets/AssetLoader.h"
#include "assets/LoadCallbacks.h"
#include "engine/Routine.h"
#include "engine/WebRequest.h"

// The fetch of one bundle: chooses the source by the md5 preference (network,
// local copy, embedded copy), writes fetched bytes through to the hot-update
// folder and opens the bundle.
class AssetBundleLoader {
public:
    AssetBundleLoader(std::string bundleName, LoadComplete lc, LoadProgress lp, LoadError le,
                      std::shared_ptr<AssetBundleLoadData> loadInfo);
    ~AssetBundleLoader();
    AssetBundleLoader(const AssetBundleLoader&) = delete;
    AssetBundleLoader& operator=(const AssetBundleLoader&) = delete;

    // The fetch, as a per-frame routine (hosted by the bundle manager).
    engine::Routine Load();

    engine::AssetBundle* AB() const;
    std::shared_ptr<engine::Object> LoadAsset(const std::string& assetName);
    std::vector<std::shared_ptr<engine::Object>> LoadAllAssets(bool* ok = nullptr);
    std::vector<std::shared_ptr<engine::Object>> LoadAssetWithSubAssets(const std::string& assetName,
                                                                        bool* ok = nullptr);
    void UnLoadAsset(const std::shared_ptr<engine::Object>& asset);
    void Dispose();
    void GetAllAssetNames();

    // The embedded-copy mode of the first-run install.
    static inline bool WRITE_INIT_FILE_TO_HOTUPDATE = false;

    std::unique_ptr<AssetLoader> assetLoader;
    std::shared_ptr<engine::WebRequest> www;
    std::string bundleName;
    std::string bundlePath;
    float progress = 0;
    LoadProgress progressFunc;
    LoadComplete loadCompleteFunc;
    LoadError loadErrorFunc;
    std::shared_ptr<AssetBundleLoadData> loadData;

private:
    // Cleared when the loader goes while its fetch runs, so the routine stops touching it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
