#pragma once

#include <memory>
#include <string>

#include "core/Services.h"
#include "engine/AssetBundle.h"

// Where the effects find their object templates: by bundle scene, folder, name and game-common
// flag, none when there is no such template. The asset loader answers it; while none is installed
// the effects look in the open engine bundle named "<scene>/<folder>" (lower case), and with the
// flag also in "game_common/<folder>".
class PrefabSource {
public:
    virtual ~PrefabSource() = default;
    virtual std::shared_ptr<engine::PrefabAsset> loadPrefab(const std::string& sceneName,
                                                            const std::string& folder,
                                                            const std::string& assetName,
                                                            bool gameCommon) = 0;
};
SLOT_SERVICE(PrefabSource, "effect templates");
