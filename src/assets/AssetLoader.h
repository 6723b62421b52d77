#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/AssetBundle.h"
#include "engine/Object.h"

// A thin wrapper over one opened bundle.
class AssetLoader {
public:
    AssetLoader() = default;
    explicit AssetLoader(engine::AssetBundle* bundle) : assetBundle(bundle) {}
    ~AssetLoader() = default;

    std::shared_ptr<engine::Object> LoadAsset(const std::string& assetName);
    // None (an empty list, `ok` false) without a bundle.
    std::vector<std::shared_ptr<engine::Object>> LoadAllAssets(bool* ok = nullptr);
    std::vector<std::shared_ptr<engine::Object>> LoadAssetWithSubAssets(const std::string& assetName,
                                                                        bool* ok = nullptr);
    void UnLoadAsset(const std::shared_ptr<engine::Object>& asset);
    // Unloads the bundle, leaving objects already loaded from it alive.
    void Dispose();
    void GetAllAssetNames();

    engine::AssetBundle* AB() const { return assetBundle.get(); }
    engine::AssetBundle* AssetBundle() const { return assetBundle.get(); }
    void setAssetBundle(engine::AssetBundle* bundle) { assetBundle = bundle; }

    engine::Ref<engine::AssetBundle> assetBundle;
};
