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

// Text or bytes kept as a bundle asset (a table, a script).
class TextAsset : public Object {
public:
    ENGINE_TYPE_NAME("engine.TextAsset")
    TextAsset(std::string n, std::string b) : name(std::move(n)), bytes(std::move(b)) {}
    std::string name;
    std::string bytes;
};

// A UI package kept as a bundle asset: the toolkit's package XML; its atlas
// textures come with it as sub-assets.
class UIPackageAsset : public TextAsset {
public:
    ENGINE_TYPE_NAME("engine.UIPackageAsset")
    using TextAsset::TextAsset;
};

// What a bundle entry holds.
enum class AssetKind { Text, Bytes, Texture, Atlas, Template, Audio, UIPackage, Video, Manifest };
std::string_view assetKindName(AssetKind kind);

class AssetBundleRequest;

// An opened asset bundle: named assets (texts, textures, atlases with their
// sprites, object templates, clips, UI packages, movies), each with optional
// sub-assets. Asset names match without regard to case, as the engine's do.
// Every opened bundle is listed until it is unloaded; Engine::reset unloads
// them all.
//
// A bundle file is a zip archive (entries stored, not compressed) holding an
// index of its assets and one entry per asset; AssetBundleWriter makes them.
// Assets are decoded when first loaded and shared: a bundle keeps each loaded
// asset until Resources::UnloadUnusedAssets finds nobody else holding it.
class AssetBundle : public Object {
public:
    ENGINE_TYPE_NAME("engine.AssetBundle")

    // Opens a bundle file from its bytes (kept by the bundle) or from a file (kept
    // open: each asset is read from it when first loaded; a file changed in place
    // meanwhile fails those loads). None, with the reason in `error`, when the data
    // is not a bundle, when its index is damaged or names an entry it lacks, or when
    // a bundle of the same name is open already (the engine refuses to load one
    // bundle twice).
    static AssetBundle* LoadFromMemory(std::string bytes, std::string* error = nullptr);
    static AssetBundle* LoadFromFile(const std::string& path, std::string* error = nullptr);

    // Opens an empty bundle made in memory; none when a bundle of that name is open already.
    static AssetBundle* Create(const std::string& name);
    static AssetBundle* GetLoaded(std::string_view name);
    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
    // Unloads every open bundle (see Unload).
    static void UnloadAllAssetBundles(bool unloadAllObjects);

    const std::string& name() const { return name_; }

    // For bundles made in memory. Adding a name present already replaces its asset.
    void AddAsset(const std::string& assetName, std::shared_ptr<Object> asset,
                  std::vector<std::shared_ptr<Object>> subAssets = {});
    void AddPrefab(Prefab prefab);  // under the template's name

    bool Contains(std::string_view assetName) const;
    std::vector<std::string> GetAllAssetNames() const;
    // The entry's kind; Bytes for an asset added in memory that is no known kind.
    AssetKind KindOf(std::string_view assetName) const;
    // None when the bundle has no such asset (or it cannot be decoded: logged).
    std::shared_ptr<Object> LoadAsset(std::string_view assetName) const;
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view assetName) const {
        return std::dynamic_pointer_cast<T>(LoadAsset(assetName));
    }
    // The asset first, then its sub-assets (an atlas: its texture, then its sprites in
    // index order); empty when missing.
    std::vector<std::shared_ptr<Object>> LoadAssetWithSubAssets(std::string_view assetName) const;
    std::vector<std::shared_ptr<Object>> LoadAllAssets() const;
    // Loads every asset a few per frame; the request is done once all are loaded.
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync() const;
    // The template of a PrefabAsset; none when missing or not a template.
    std::shared_ptr<PrefabAsset> LoadPrefab(std::string_view assetName) const {
        return LoadAsset<PrefabAsset>(assetName);
    }

    // Closes the bundle: it leaves the open list and handles to it read as none.
    // With false, assets already loaded stay usable by whoever holds them (objects
    // made from them too); with true they are unloaded as Resources::UnloadAsset does.
    void Unload(bool unloadAllLoadedObjects);

    struct Impl;

private:
    explicit AssetBundle(std::string name);
    ~AssetBundle() override;
    friend struct std::default_delete<AssetBundle>;
    friend class Resources;
    // For Resources: an asset's data was freed (the next load reads it again), and
    // the drop of the loaded assets nobody else holds.
    static void assetUnloaded(const Object* asset);
    static int dropUnusedAssets();
    std::string name_;
    std::unique_ptr<Impl> impl_;
};

// An asynchronous load of a bundle's assets, advanced once per frame by the engine.
class AssetBundleRequest {
public:
    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    // Every asset of the bundle once done (empty before).
    const std::vector<std::shared_ptr<Object>>& allAssets() const { return assets_; }

private:
    friend class AssetBundle;
    friend struct AssetBundle::Impl;
    bool done_ = false;
    float progress_ = 0;
    std::vector<std::shared_ptr<Object>> assets_;
};

}  // namespace engine
