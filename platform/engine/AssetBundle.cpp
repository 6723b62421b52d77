#include "engine/AssetBundle.h"

#include <algorithm>
#include <cctype>

#include "engine/Engine.h"

namespace engine {

namespace {
std::vector<std::unique_ptr<AssetBundle>>& opened() {
    static std::vector<std::unique_ptr<AssetBundle>> list;
    return list;
}
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
void hookReset() {
    static const bool hooked = [] {
        Engine::addFrameHook(FramePhase::OnReset, [] { AssetBundle::UnloadAllAssetBundles(true); });
        return true;
    }();
    (void)hooked;
}
}  // namespace

AssetBundle* AssetBundle::Create(const std::string& name) {
    hookReset();
    if (GetLoaded(name)) return nullptr;
    opened().push_back(std::unique_ptr<AssetBundle>(new AssetBundle(name)));
    return opened().back().get();
}

AssetBundle* AssetBundle::GetLoaded(std::string_view name) {
    for (auto& b : opened())
        if (sameName(b->name_, name)) return b.get();
    return nullptr;
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<AssetBundle*> out;
    for (auto& b : opened())
        out.push_back(b.get());
    return out;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    (void)unloadAllObjects;
    auto all = std::move(opened());
    opened().clear();
}

void AssetBundle::AddAsset(const std::string& assetName, std::shared_ptr<Object> asset,
                           std::vector<std::shared_ptr<Object>> subAssets) {
    for (auto& e : entries_)
        if (sameName(e.name, assetName)) {
            e.asset = std::move(asset);
            e.subAssets = std::move(subAssets);
            return;
        }
    entries_.push_back({assetName, std::move(asset), std::move(subAssets)});
}

void AssetBundle::AddPrefab(Prefab prefab) {
    std::string n = prefab.name;
    AddAsset(n, std::make_shared<PrefabAsset>(std::move(prefab)));
}

const AssetBundle::Entry* AssetBundle::find(std::string_view assetName) const {
    for (auto& e : entries_)
        if (sameName(e.name, assetName)) return &e;
    return nullptr;
}

bool AssetBundle::Contains(std::string_view assetName) const {
    return find(assetName) != nullptr;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    for (auto& e : entries_)
        out.push_back(e.name);
    return out;
}

std::shared_ptr<Object> AssetBundle::LoadAsset(std::string_view assetName) const {
    const Entry* e = find(assetName);
    return e ? e->asset : nullptr;
}

std::vector<std::shared_ptr<Object>> AssetBundle::LoadAssetWithSubAssets(std::string_view assetName) const {
    std::vector<std::shared_ptr<Object>> out;
    if (const Entry* e = find(assetName)) {
        if (e->asset) out.push_back(e->asset);
        out.insert(out.end(), e->subAssets.begin(), e->subAssets.end());
    }
    return out;
}

std::vector<std::shared_ptr<Object>> AssetBundle::LoadAllAssets() const {
    std::vector<std::shared_ptr<Object>> out;
    for (auto& e : entries_)
        if (e.asset) out.push_back(e.asset);
    return out;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    auto& list = opened();
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    (void)unloadAllLoadedObjects;
    auto owned = std::move(*it);
    list.erase(it);
}  // the bundle goes here, and its handles with it

}  // namespace engine
