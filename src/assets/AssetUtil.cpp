/*
 * Fetches assets for native code and scripts by scene, package and asset name, through the
 * AssetBundleManager. GetAsset is the base of the prefab and texture calls, and
 * LoadAssetWithSubAssets is the base of the sprite search. GetUIPackage goes further: it finds the
 * package entry in an open bundle, loads it through the manager and registers its bytes with the
 * UI kit. Without a manager, the loads return null or an empty list.
 */
#include "assets/AssetUtil.h"

#include <algorithm>

#include <fmt/format.h>

#include "assets/AssetBundleManager.h"
#include "engine/AssetBundle.h"
#include "engine/Debug.h"
#include "engine/TextCase.h"
#include "script/Binding.h"
#include "script/SharedValues.h"
#include "uikit/Package.h"

using engine::Debug;

namespace {

using engine::lowerAscii;

// The bundle's UI package entry: the one named like the folder, else the first.
std::string packageEntry(const engine::AssetBundle& bundle, const std::string& folder) {
    // An entry named like the folder wins wherever it stands. For the folder "hall" with UI
    // packages "lobby" and "Hall", first becomes "lobby", but "Hall" matches without regard to
    // case and is returned. Without "Hall" the answer is "lobby"; with no UI package at all it is
    // an empty string.
    std::string first;
    for (const std::string& name : bundle.GetAllAssetNames()) {
        if (bundle.KindOf(name) != engine::AssetKind::UIPackage) continue;
        if (engine::sameNameIgnoringCase(name, folder)) return name;
        if (first.empty()) first = name;
    }
    return first;
}

}  // namespace

// The first parameter is not used. The names are lowered just as in UnloadAsset, so a load and an
// unload written in different case reach the same asset.
std::shared_ptr<engine::Object> AssetUtil::GetAsset(const std::string&, const std::string& sceneName,
                                                    const std::string& package,
                                                    const std::string& assetName) {
    AssetBundleManager* mgr = AssetBundleManager::Instance();
    return mgr ? mgr->LoadAsset(lowerAscii(sceneName), lowerAscii(package), lowerAscii(assetName)) : nullptr;
}

// The type is not checked, so an asset that is not a prefab is returned too. The bool has no
// effect.
std::shared_ptr<engine::Object> AssetUtil::GetAssetPrefab(const std::string& sceneName,
                                                          const std::string& package,
                                                          const std::string& assetName, bool) {
    return GetAsset({}, sceneName, package, assetName);
}

std::shared_ptr<engine::Texture2D> AssetUtil::GetAssetTexture(const std::string& sceneName,
                                                              const std::string& package,
                                                              const std::string& assetName,
                                                              const std::string&) {
    // The cast gives null for an asset that is not a texture, just as for one that was not found.
    return std::dynamic_pointer_cast<engine::Texture2D>(GetAsset({}, sceneName, package, assetName));
}

std::vector<std::shared_ptr<engine::Object>> AssetUtil::LoadAssetWithSubAssets(const std::string& sceneName,
                                                                               const std::string& package,
                                                                               const std::string& assetName) {
    // The names go on unchanged here, unlike in GetAsset, so their case matters to the caller.
    AssetBundleManager* mgr = AssetBundleManager::Instance();
    return mgr ? mgr->LoadAssetWithSubAssets(sceneName, package, assetName)
               : std::vector<std::shared_ptr<engine::Object>>{};
}

std::shared_ptr<engine::Sprite> AssetUtil::FindSpriteFormAtlas(const std::string& sceneName,
                                                               const std::string& package,
                                                               const std::string& assetName,
                                                               const std::string& sprite_name,
                                                               std::shared_ptr<engine::Texture2D>& t2d) {
    const std::vector<std::shared_ptr<engine::Object>> objects =
        LoadAssetWithSubAssets(sceneName, package, assetName);
    // Only the front object is tried as the atlas texture. If it is not a texture, t2d keeps the
    // caller's value; if it is, t2d is set even when no sprite is found afterwards.
    if (!objects.empty())
        if (auto texture = std::dynamic_pointer_cast<engine::Texture2D>(objects.front()))
            t2d = std::move(texture);
    // The name must match exactly, including case, and the first match wins.
    for (const auto& o : objects)
        if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(o); sprite && sprite->name == sprite_name)
            return sprite;
    return nullptr;
}

// The object passed in is not used; the three names decide what is unloaded.
void AssetUtil::UnloadAsset(const std::shared_ptr<engine::Object>&, const std::string& sceneName,
                            const std::string& package, const std::string& assetName, const std::string&) {
    if (AssetBundleManager* mgr = AssetBundleManager::Instance())
        mgr->UnLoadAsset(lowerAscii(sceneName), lowerAscii(package), lowerAscii(assetName));
}

uikit::Package* AssetUtil::GetUIPackage(const std::string&, const std::string& sceneName,
                                        const std::string& package) {
    AssetBundleManager* mgr = AssetBundleManager::Instance();
    const std::string scene = lowerAscii(sceneName);
    const std::string folder = lowerAscii(package);
    engine::AssetBundle* bundle = mgr ? mgr->GetAB(scene, folder) : nullptr;
    // A bundle can only have come from a manager, so past this check mgr is known to be set and is
    // used without another test.
    if (!bundle) {
        Debug::Log(fmt::format("sceneName {0} package {1} AB is null", sceneName, package));
        return nullptr;
    }
    const std::string entry = packageEntry(*bundle, folder);
    // Through the group's cache, so the package text stays with the other assets of the bundle.
    auto asset =
        entry.empty()
            ? nullptr
            : std::dynamic_pointer_cast<engine::UIPackageAsset>(mgr->LoadAsset(scene, folder, entry));
    // Covers three cases at once: no package entry in the bundle, a load that returned nothing,
    // and an entry that is not a UI package asset.
    if (!asset) {
        Debug::LogError("AssetUtil.GetUIPackage: the bundle " + bundle->name() + " holds no UI package");
        return nullptr;
    }
    std::string error;
    // The second argument joins bundle and entry names: bundle "hall" with entry "main" gives
    // "hall/main".
    uikit::Package* pkg =
        uikit::Package::addPackageFromBundle(asset->bytes, bundle->name() + "/" + entry, &error);
    if (!pkg) Debug::LogError("AssetUtil.GetUIPackage: " + error);
    return pkg;
}

// FindSpriteFormAtlas gives scripts the sprite only: its texture is the atlas texture.
void AssetUtil::scriptBind(script::Binder<AssetUtil>& b) {
    b.name("AssetUtil")
        .staticProperty("HALL", [] { return HALL; })
        .staticProperty("PREFAB", [] { return PREFAB; })
        .staticProperty("pf_icon_zhuanpan", [] { return pf_icon_zhuanpan; })
        .function("GetAsset", &AssetUtil::GetAsset)
        .function("GetAssetPrefab", &AssetUtil::GetAssetPrefab)
        .function("GetAssetTexture", &AssetUtil::GetAssetTexture)
        .function("LoadAssetWithSubAssets", &AssetUtil::LoadAssetWithSubAssets)
        .function(
            "FindSpriteFormAtlas",
            [](std::string sceneName, std::string package, std::string assetName, std::string spriteName) {
                // Needed only for the reference parameter; it is released when the lambda returns.
                std::shared_ptr<engine::Texture2D> t2d;
                return FindSpriteFormAtlas(sceneName, package, assetName, spriteName, t2d);
            })
        .function("UnloadAsset", &AssetUtil::UnloadAsset)
        .function("GetUIPackage", &AssetUtil::GetUIPackage);
}

SCRIPT_GLOBAL_CLASS(AssetUtil);
