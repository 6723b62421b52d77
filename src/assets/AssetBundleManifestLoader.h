#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assets/LoadCallbacks.h"
#include "engine/AssetBundle.h"
#include "engine/AssetBundleManifest.h"
#include "engine/Routine.h"
#include "engine/WebRequest.h"

// Loads the platform's manifest bundle and answers bundle dependencies.
class AssetBundleManifestLoader {
public:
    AssetBundleManifestLoader() = default;
    ~AssetBundleManifestLoader() { *alive_ = false; }
    AssetBundleManifestLoader(const AssetBundleManifestLoader&) = delete;
    AssetBundleManifestLoader& operator=(const AssetBundleManifestLoader&) = delete;

    engine::Routine Load(LoadComplete completeFunc, LoadError errorFunc,
                         std::shared_ptr<engine::WebRequest> request);
    // All direct and indirect dependencies in load order; empty without a manifest.
    std::vector<std::string> GetDependencies(const std::string& bundleName) const;
    // Unloads the manifest bundle and everything loaded from it.
    void UnLoad();
    bool Finish() const { return finish; }

    std::shared_ptr<engine::AssetBundleManifest> manifest;
    bool finish = false;
    engine::Ref<engine::AssetBundle> assetBundle;
    // The md5 text of the loaded manifest bundle, checked against its version-file entry.
    std::string md5;

private:
    // Cleared when the loader is replaced while its routine waits, so the routine stops touching it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
