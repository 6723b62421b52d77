#include "engine/AssetBundleManifest.h"

#include <algorithm>

namespace engine {

namespace {
const AssetBundleManifest::Entry* findEntry(const std::vector<AssetBundleManifest::Entry>& entries,
                                            std::string_view bundle) {
    for (auto& e : entries)
        if (e.bundle == bundle) return &e;
    return nullptr;
}
}  // namespace

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (auto& e : entries_)
        out.push_back(e.bundle);
    return out;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
    const Entry* e = findEntry(entries_, bundle);
    return e ? e->dependencies : std::vector<std::string>{};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
    const Entry* root = findEntry(entries_, bundle);
    if (!root) return {};
    // Post-order walk: a bundle is listed once all it depends on is. `seen` holds the bundles
    // entered so far (on the path or finished), so a cycle ends where it meets its start.
    std::vector<std::string> out;
    std::vector<std::string> seen{root->bundle};
    auto visit = [&](auto& self, const std::string& name) -> void {
        if (name.empty() || std::find(seen.begin(), seen.end(), name) != seen.end()) return;
        seen.push_back(name);
        if (const Entry* e = findEntry(entries_, name))
            for (auto& dep : e->dependencies)
                self(self, dep);
        out.push_back(name);
    };
    for (auto& dep : root->dependencies)
        visit(visit, dep);
    return out;
}

}  // namespace engine
