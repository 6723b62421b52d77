/*
 * Serves effect templates out of the loaded bundle groups by narrowing what the general asset
 * lookup finds to the template type.
 */
#include "assets/BundlePrefabSource.h"

#include "assets/AssetUtil.h"

std::shared_ptr<engine::PrefabAsset> BundlePrefabSource::loadPrefab(const std::string& sceneName,
                                                                    const std::string& folder,
                                                                    const std::string& assetName,
                                                                    bool gameCommon) {
    // Null both when the lookup finds nothing and when the asset found is no PrefabAsset.
    return std::dynamic_pointer_cast<engine::PrefabAsset>(
        AssetUtil::GetAssetPrefab(sceneName, folder, assetName, gameCommon));
}

void BundlePrefabSource::install() {
    static BundlePrefabSource source;
    services::set<PrefabSource>(&source);
}
