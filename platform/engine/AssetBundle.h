#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Prefab.h"

namespace engine {

// An object template kept as a bundle asset.
class PrefabAsset : public Object {
public:
    ENGINE_TYPE_NAME("engine.PrefabAsset")
    explicit PrefabAsset(Prefab p) : prefab(std::move(p)) {}
    Prefab prefab;
};

// Text or bytes kept as a bundle asset (a UI package, a table).
class TextAsset : public Object {
public:
    ENGINE_TYPE_NAME("engine.TextAsset")
    TextAsset(std::string n, std::string b) : name(std::move(n)), bytes(std::move(b)) {}
    std::string name;
    std::string bytes;
};

// An opened asset bundle: named assets (object templates, clips, texts), each
// with optional sub-assets. Asset names match without regard to case, as the
// engine's do. Every opened bundle is listed until it is unloaded; Engine::reset
// unloads them all.
class AssetBundle : public Object {
public:
    ENGINE_TYPE_NAME("engine.AssetBundle")

    // Opens an empty bundle; none when a bundle of that name is open already
    // (the engine refuses to load one bundle twice).
    static AssetBundle* Create(const std::string& name);
    static AssetBundle* GetLoaded(std::string_view name);
    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
    // Unloads every open bundle (see Unload).
    static void UnloadAllAssetBundles(bool unloadAllObjects);

    const std::string& name() const { return name_; }

    // Adding a name present already replaces its asset.
    void AddAsset(const std::string& assetName, std::shared_ptr<Object> asset,
                  std::vector<std::shared_ptr<Object>> subAssets = {});
    void AddPrefab(Prefab prefab);  // under the template's name

    bool Contains(std::string_view assetName) const;
    std::vector<std::string> GetAllAssetNames() const;
    // None when the bundle has no such asset.
    std::shared_ptr<Object> LoadAsset(std::string_view assetName) const;
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view assetName) const {
        return std::dynamic_pointer_cast<T>(LoadAsset(assetName));
    }
    // The asset first, then its sub-assets; empty when missing.
    std::vector<std::shared_ptr<Object>> LoadAssetWithSubAssets(std::string_view assetName) const;
    std::vector<std::shared_ptr<Object>> LoadAllAssets() const;
    // The template of a PrefabAsset; none when missing or not a template.
    std::shared_ptr<PrefabAsset> LoadPrefab(std::string_view assetName) const {
        return LoadAsset<PrefabAsset>(assetName);
    }

    // Closes the bundle: it leaves the open list and handles to it read as none.
    // Assets already loaded stay usable by whoever holds them (objects made from
    // them too); the flag is taken for the engine's signature and changes nothing.
    void Unload(bool unloadAllLoadedObjects);

private:
    explicit AssetBundle(std::string name) : name_(std::move(name)) {}
    struct Entry {
        std::string name;
        std::shared_ptr<Object> asset;
        std::vector<std::shared_ptr<Object>> subAssets;
    };
    const Entry* find(std::string_view assetName) const;

    std::string name_;
    std::vector<Entry> entries_;
};

}  // namespace engine
