/*
 * Keeps loaded objects under their asset names and frees their data on request. GetAsset tells two
 * cases apart: a null pointer means the name was never cached, a pointer to an empty list means a
 * recorded miss. Unloading one name keeps its entry, while unloading all empties the map and ends
 * the life of the lists GetAsset pointed to.
 */
#include "assets/AssetCaching.h"

#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"

void TempObject::UnloadAsset() {
    for (auto it = assetList.rbegin(); it != assetList.rend(); ++it) {
        const std::shared_ptr<engine::Object>& o = *it;
        if (!o || dynamic_cast<engine::GameObject*>(o.get()) || dynamic_cast<engine::Component*>(o.get()))
            continue;
        engine::Resources::UnloadAsset(o);
    }
}

void AssetCaching::AddAsset(const std::string& assetName, TempObject temp) {
    if (assetTempDict.contains(assetName)) {
        engine::Debug::LogWarning("the asset " + assetName + " is already loaded");
        return;
    }
    assetTempDict.emplace(assetName, std::move(temp));
}

// The pointer leads into the map; adding other names does not move it.
const std::vector<std::shared_ptr<engine::Object>>* AssetCaching::GetAsset(
    const std::string& assetName) const {
    auto it = assetTempDict.find(assetName);
    return it == assetTempDict.end() ? nullptr : &it->second.assetList;
}

void AssetCaching::UnLoadAsset(const std::string& assetName) {
    auto it = assetTempDict.find(assetName);
    if (it == assetTempDict.end()) {
        engine::Debug::LogError("the asset " + assetName + " is not loaded yet");
        return;
    }
    it->second.UnloadAsset();
}

void AssetCaching::UnLoadAllAssets() {
    for (auto& [name, temp] : assetTempDict)
        temp.UnloadAsset();
    assetTempDict.clear();
}
