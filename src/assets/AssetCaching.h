#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

// The objects loaded under one asset name: the asset alone, or the asset with its sub-assets.
// An empty list records that the bundle holds no such asset.
class TempObject {
public:
    TempObject() = default;
    explicit TempObject(std::vector<std::shared_ptr<engine::Object>> assets) : assetList(std::move(assets)) {}

    // The asset itself; none for a recorded miss.
    std::shared_ptr<engine::Object> Asset() const { return assetList.empty() ? nullptr : assetList.front(); }
    // Frees the objects' data, last first; scene objects can only be destroyed, so they are left.
    void UnloadAsset();

    std::vector<std::shared_ptr<engine::Object>> assetList;
};

// The asset cache of one bundle, by asset name.
class AssetCaching {
public:
    // A name cached already keeps its first entry.
    void AddAsset(const std::string& assetName, TempObject temp);
    // The entry's objects; none when the name is not cached.
    const std::vector<std::shared_ptr<engine::Object>>* GetAsset(const std::string& assetName) const;
    // Frees the entry's objects; the entry stays.
    void UnLoadAsset(const std::string& assetName);
    // Frees every entry's objects and forgets them.
    void UnLoadAllAssets();

    std::map<std::string, TempObject> assetTempDict;
};
