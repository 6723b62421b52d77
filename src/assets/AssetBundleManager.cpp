/*
 * Routes requests by scene name to the AssetPackageManager that holds that scene's folders.
 * LoadAssetBundle makes the group when needed and hands it a callback to OnLoadAssetBundle,
 * through which the group gets its load routine run as a coroutine of this behaviour. The queries,
 * asset loads and releases only look the group up and forward, so an unknown scene gives an empty
 * result and never a new group. nameSceneDict is the state they share: LoadAssetBundle fills it
 * and OnDestroy empties it.
 */
#include "assets/AssetBundleManager.h"

#include "assets/HotUpdateManager.h"
#include "core/ScriptHost.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "script/Binding.h"
#include "script/HotfixCall.h"
#include "script/SharedValues.h"
#include "script/State.h"

using engine::Debug;
using ObjectList = std::vector<std::shared_ptr<engine::Object>>;

// The two listeners are not made here but in CSAwake, so both pointers are null in between.
AssetBundleManager::AssetBundleManager() {
    HOTFIX_CTOR_HOOK();
}

AssetBundleManager::~AssetBundleManager() = default;

// The kind changes only how a miss is logged; the result is null in each case. The pointer is
// borrowed from nameSceneDict, so it must not be kept past OnDestroy, which clears the map.
AssetPackageManager* AssetBundleManager::group(const std::string& sceneName, Miss kind) const {
    auto it = nameSceneDict.find(sceneName);
    if (it != nameSceneDict.end()) return it->second.get();
    const std::string line = "no such scene: " + sceneName;
    switch (kind) {
        case Miss::Silent:
            break;
        case Miss::Log:
            Debug::Log(line);
            break;
        case Miss::Warning:
            Debug::LogWarning(line);
            break;
        case Miss::Error:
            Debug::LogError(line);
            break;
    }
    return nullptr;
}

// The failure paths here call le directly, without testing it for empty, so callers must pass a
// callable one. It gets the folder name, not a bundle name, when the records cannot be read.
void AssetBundleManager::LoadAssetBundle(const std::string& sceneName, const std::string& folderName,
                                         LoadProgress lp, LoadError le, bool ContainGameCommon) {
    HOTFIX_HOOK(LoadAssetBundle, sceneName, folderName, lp, le, ContainGameCommon);
    AssetPackageManager* pkg = group(sceneName, Miss::Silent);
    std::string error;
    if (!pkg) {
        auto made = std::make_unique<AssetPackageManager>(sceneName);
        // The group enters the dictionary only after its records were read. A failure drops it, so
        // the next request for the scene starts again from nothing.
        if (!made->ReadRecord(sceneName, ContainGameCommon, &error)) {
            Debug::LogError(error);
            le(folderName, error);
            return;
        }
        pkg = nameSceneDict.emplace(sceneName, std::move(made)).first->second.get();
    } else if (pkg->folderBundleDict.empty()) {
        // Made before the version file was there: its records are read once they can be.
        HotUpdateManager* hot = HotUpdateManager::Instance();
        // Uses the group's own containGameCommon, not this call's argument. While the version file
        // is not finished the read is skipped and the request still goes on to the group; when the
        // read fails, the group stays in the dictionary.
        if (hot && hot->VersionFinish() && !pkg->ReadRecord(sceneName, pkg->containGameCommon, &error)) {
            Debug::LogError(error);
            le(folderName, error);
            return;
        }
    }
    // The callbacks are moved only here because the error returns above still need le. The group
    // must already be in the dictionary at this point: OnLoadAssetBundle finds it again by name.
    pkg->LoadAssetBundle(folderName, std::move(lp), std::move(le),
                         LoadAssetBundleCallback{this, &AssetBundleManager::OnLoadAssetBundle});
}

// LoadAssetBundle registers the group before handing out this callback, so a miss here is logged
// as an error. The routine is started on this behaviour, not on the group.
void AssetBundleManager::OnLoadAssetBundle(const std::string& sceneName, const std::string& bundleName) {
    HOTFIX_HOOK(OnLoadAssetBundle, sceneName, bundleName);
    if (AssetPackageManager* pkg = group(sceneName, Miss::Error)) StartCoroutine(pkg->Load(bundleName));
}

// An unknown scene gives an empty string and a warning.
std::string AssetBundleManager::GetBundleName(const std::string& sceneName, const std::string& folderName) {
    HOTFIX_HOOK(GetBundleName, sceneName, folderName);
    AssetPackageManager* pkg = group(sceneName, Miss::Warning);
    return pkg ? pkg->GetBundleName(folderName) : std::string();
}

// False means either not loading or no such group; only the second also logs an error.
bool AssetBundleManager::IsLoading(const std::string& sceneName, const std::string& folderName) {
    HOTFIX_HOOK(IsLoading, sceneName, folderName);
    AssetPackageManager* pkg = group(sceneName, Miss::Error);
    return pkg && pkg->IsLoading(folderName);
}

// Stays silent for a missing group, so it can be asked before the scene's first load without
// filling the log.
bool AssetBundleManager::IsFinsh(const std::string& sceneName, const std::string& folderName) {
    HOTFIX_HOOK(IsFinsh, sceneName, folderName);
    AssetPackageManager* pkg = group(sceneName, Miss::Silent);
    return pkg && pkg->IsFinsh(folderName);
}

// Does not start a bundle load. For example, asking for an asset of "hall" before that group is
// made logs "no such scene: hall" and returns null.
std::shared_ptr<engine::Object> AssetBundleManager::LoadAsset(const std::string& sceneName,
                                                              const std::string& folderName,
                                                              const std::string& assetName) {
    HOTFIX_HOOK(LoadAsset, sceneName, folderName, assetName);
    AssetPackageManager* pkg = group(sceneName, Miss::Log);
    return pkg ? pkg->LoadAsset(folderName, assetName) : nullptr;
}

// An empty list can also mean that the group does not exist; the log line tells that case apart.
ObjectList AssetBundleManager::LoadAllAssets(const std::string& sceneName, const std::string& folderName) {
    HOTFIX_HOOK(LoadAllAssets, sceneName, folderName);
    AssetPackageManager* pkg = group(sceneName, Miss::Log);
    return pkg ? pkg->LoadAllAssets(folderName) : ObjectList{};
}

ObjectList AssetBundleManager::LoadAssetWithSubAssets(const std::string& sceneName,
                                                      const std::string& folderName,
                                                      const std::string& assetName) {
    HOTFIX_HOOK(LoadAssetWithSubAssets, sceneName, folderName, assetName);
    AssetPackageManager* pkg = group(sceneName, Miss::Log);
    return pkg ? pkg->LoadAssetWithSubAssets(folderName, assetName) : ObjectList{};
}

// Null when the group does not exist; otherwise the answer is the group's.
engine::AssetBundle* AssetBundleManager::GetAB(const std::string& sceneName, const std::string& folderName) {
    HOTFIX_HOOK(GetAB, sceneName, folderName);
    AssetPackageManager* pkg = group(sceneName, Miss::Log);
    return pkg ? pkg->GetAB(folderName) : nullptr;
}

void AssetBundleManager::UnLoadAsset(const std::string& sceneName, const std::string& folderName,
                                     const std::string& assetName) {
    HOTFIX_HOOK(UnLoadAsset, sceneName, folderName, assetName);
    if (AssetPackageManager* pkg = group(sceneName, Miss::Log)) pkg->UnLoadAsset(folderName, assetName);
}

void AssetBundleManager::UnLoadAllAsset(const std::string& sceneName, const std::string& folderName) {
    HOTFIX_HOOK(UnLoadAllAsset, sceneName, folderName);
    if (AssetPackageManager* pkg = group(sceneName, Miss::Log)) pkg->UnLoadAllAsset(folderName);
}

void AssetBundleManager::UnLoadAll(const std::string& sceneName) {
    HOTFIX_HOOK(UnLoadAll, sceneName);
    if (AssetPackageManager* pkg = group(sceneName, Miss::Log)) pkg->UnLoadAll();
}

void AssetBundleManager::Dispose(const std::string& sceneName, const std::string& folderName) {
    HOTFIX_HOOK(Dispose, sceneName, folderName);
    if (AssetPackageManager* pkg = group(sceneName, Miss::Log)) pkg->Dispose(folderName);
}

// Assets are unloaded first, while the bundle's loader is still there: once
// AssetBundleLoader::Dispose has dropped its assetLoader, UnLoadAsset there only logs an error.
// Both steps go through the hooked methods, and each looks the group up, so an unknown scene is
// logged twice.
void AssetBundleManager::DisposeAndUnLoad(const std::string& sceneName, const std::string& folderName) {
    HOTFIX_HOOK(DisposeAndUnLoad, sceneName, folderName);
    UnLoadAllAsset(sceneName, folderName);
    Dispose(sceneName, folderName);
}

// The group object itself stays in nameSceneDict. A later LoadAssetBundle for the scene reuses it,
// reading the records again only if its folderBundleDict is empty.
void AssetBundleManager::DisposeAll(const std::string& sceneName) {
    HOTFIX_HOOK(DisposeAll, sceneName);
    if (AssetPackageManager* pkg = group(sceneName, Miss::Log)) pkg->DisposeAll();
}

// The silent lookup comes first because DisposeAndUnLoadAll would log the missing scene once for
// each of its two steps.
void AssetBundleManager::releaseGroup(const std::string& sceneName) {
    if (GetAssetPakcage(sceneName)) DisposeAndUnLoadAll(sceneName);
}

// The same order as DisposeAndUnLoad, for the whole group: assets before bundles.
void AssetBundleManager::DisposeAndUnLoadAll(const std::string& sceneName) {
    HOTFIX_HOOK(DisposeAndUnLoadAll, sceneName);
    UnLoadAll(sceneName);
    DisposeAll(sceneName);
}

void AssetBundleManager::GetAllAssetNames(const std::string& sceneName, const std::string& folderName) {
    HOTFIX_HOOK(GetAllAssetNames, sceneName, folderName);
    if (AssetPackageManager* pkg = group(sceneName, Miss::Log)) pkg->GetAllAssetNames(folderName);
}

// Scripts get the group through this method too. Null means that no load has made it yet, and the
// caller does not own the result.
AssetPackageManager* AssetBundleManager::GetAssetPakcage(const std::string& sceneName) {
    HOTFIX_HOOK(GetAssetPakcage, sceneName);
    return group(sceneName, Miss::Silent);
}

// Listeners can be attached only after this has run; running it again would replace both objects
// and lose whatever was attached to the old ones.
void AssetBundleManager::CSAwake() {
    HOTFIX_HOOK(CSAwake);
    onUpdate = std::make_unique<MVC::UpdateListener>();
    onLateUpdate = std::make_unique<MVC::UpdateListener>();
}

// The null test covers an update that comes before CSAwake has made the listener.
void AssetBundleManager::CSUpdate() {
    HOTFIX_HOOK(CSUpdate);
    if (onUpdate) onUpdate->SyncUpdateHandler(this, MVC::AppRegEventArgs(MVC::AppRegEvent::update));
}

void AssetBundleManager::CSLateUpdate() {
    HOTFIX_HOOK(CSLateUpdate);
    if (onLateUpdate)
        onLateUpdate->SyncUpdateHandler(this, MVC::AppRegEventArgs(MVC::AppRegEvent::lateUpdate));
}

// The order matters: clearing the groups drops their hold on assets, so UnloadUnusedAssets can
// then find them unused. The full Lua collection comes last and needs the script state, so
// ScriptHost must still have its environment when this behaviour is destroyed.
void AssetBundleManager::OnDestroy() {
    HOTFIX_HOOK(OnDestroy);
    nameSceneDict.clear();
    engine::Resources::UnloadUnusedAssets();
    Singleton<AssetBundleManager>::OnDestroy();
    lua_gc(ScriptHost::env().lua(), LUA_GCCOLLECT);
}

// The groups (a map) reach scripts one at a time through GetAssetPakcage.
void AssetBundleManager::scriptBind(script::Binder<AssetBundleManager>& b) {
    // The listener properties hand out raw pointers that this object keeps owning, null until
    // CSAwake. A method added to the hooked ones needs its name here and in the header's
    // HOTFIX_CLASS list as well; group and releaseGroup are in neither.
    b.name("AssetBundleManager")
        .base<ScriptBehaviour>()
        .function("Instance", [] { return AssetBundleManager::Instance(); })
        .property("onUpdate", [](AssetBundleManager& m) { return m.onUpdate.get(); })
        .property("onLateUpdate", [](AssetBundleManager& m) { return m.onLateUpdate.get(); })
        .hooked(SCRIPT_HOOKED(AssetBundleManager, LoadAssetBundle))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, OnLoadAssetBundle))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, GetBundleName))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, IsLoading))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, IsFinsh))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, LoadAsset))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, LoadAllAssets))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, LoadAssetWithSubAssets))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, GetAB))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, UnLoadAsset))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, UnLoadAllAsset))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, UnLoadAll))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, Dispose))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, DisposeAndUnLoad))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, DisposeAll))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, DisposeAndUnLoadAll))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, GetAllAssetNames))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, GetAssetPakcage))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, CSAwake))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, CSUpdate))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, CSLateUpdate))
        .hooked(SCRIPT_HOOKED(AssetBundleManager, OnDestroy));
}

SCRIPT_GLOBAL_CLASS(AssetBundleManager);
