#pragma once

#include <memory>
#include <string>

#include "ui/PrefabSource.h"

// The effects' object templates from the loaded bundle groups (AssetUtil::GetAssetPrefab).
class BundlePrefabSource : public PrefabSource {
public:
    std::shared_ptr<engine::PrefabAsset> loadPrefab(const std::string& sceneName, const std::string& folder,
                                                    const std::string& assetName, bool gameCommon) override;

    // Makes it the effects' template source for the rest of the run.
    static void install();
};
