#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace engine {

// The asset "AssetBundleManifest" of a platform's manifest bundle: every
// bundle of the build with the bundles it depends on.
class AssetBundleManifest : public Object {
public:
    ENGINE_TYPE_NAME("engine.AssetBundleManifest")
    struct Entry {
        std::string bundle;
        std::vector<std::string> dependencies;  // direct ones, as the build listed them
    };
    explicit AssetBundleManifest(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    std::vector<std::string> GetAllAssetBundles() const;
    std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
    // Direct and indirect dependencies in load order: every bundle comes after the
    // bundles it depends on, each once; empty for a bundle the manifest does not list.
    // A dependency cycle is cut where it closes.
    std::vector<std::string> GetAllDependencies(std::string_view bundle) const;

    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace engine
