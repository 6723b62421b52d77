/*
 * Translates the folder names of one group into bundle names and hands the work to
 * oneSceneAssetBundles. ReadRecord fills the folder map from the version file's records, and with
 * an empty map no folder is found. Folder calls look their bundle up in that map, log a miss, and
 * then return an empty result or do nothing. The calls that act on the whole group do not use the
 * map. Scripts reach the folder calls and the group-wide unloads through scriptBind.
 */
#include "assets/AssetPackageManager.h"

#include "assets/HotUpdateManager.h"
#include "engine/Debug.h"
#include "script/Binding.h"
#include "script/SharedValues.h"
#include "script/State.h"

using engine::Debug;

namespace {

// Shared by the log line and the error callback, so both give the same text for a miss.
std::string noFolderText(const std::string& folderName) {
    return "no bundle for the folder " + folderName;
}

const std::string kGameCommon = "game_common";

}  // namespace

// Collects into a local map and moves it into place only after every group was taken, so a clash
// changes neither the folders nor containGameCommon. Without a HotUpdateManager there are no
// records, and the call succeeds with an empty map.
bool AssetPackageManager::ReadRecord(const std::string& sceneName, bool ContainGameCommon,
                                     std::string* error) {
    HotUpdateManager* hot = HotUpdateManager::Instance();
    std::map<std::string, std::string> folders;
    std::map<std::string, std::string> groupOf;  // where each folder came from, for the message
    std::string clash;
    auto take = [&](const std::string& group) {
        const std::vector<VersionSceneInfo> records =
            hot ? hot->getSceneFiles(group) : std::vector<VersionSceneInfo>{};
        // The records are walked from last to first. Since a repeated folder fails the whole read,
        // the order affects only the message: for records x then y of one folder, y is named
        // first.
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            // emplace leaves an existing entry alone, so on a clash at->second is still the bundle
            // taken earlier.
            auto [at, added] = folders.emplace(it->folder, it->path);
            if (added) {
                groupOf[it->folder] = group;
                continue;
            }
            // Only the folder is compared, so a folder listed twice with the same bundle fails as
            // well.
            clash = "the group " + sceneName + " cannot be made: the folder " + it->folder +
                    " is named twice, for " + at->second + " (" + groupOf[it->folder] + ") and for " +
                    it->path + " (" + group + ")";
            return false;
        }
        return true;
    };
    // The common group is skipped when it is the group being read, because taking its records
    // twice would make its folders clash with themselves. Otherwise it is taken second, into the
    // same map, so a folder may not appear in both groups.
    if (!take(sceneName) || (ContainGameCommon && sceneName != kGameCommon && !take(kGameCommon))) {
        if (error) *error = clash;
        return false;
    }
    folderBundleDict = std::move(folders);
    containGameCommon = ContainGameCommon;
    return true;
}

// The result points into folderBundleDict and is valid until ReadRecord replaces the map, so use
// it at once and do not store it.
const std::string* AssetPackageManager::bundleOf(const std::string& folderName, Miss kind) const {
    auto it = folderBundleDict.find(folderName);
    if (it != folderBundleDict.end()) return &it->second;
    if (kind == Miss::Warning)
        Debug::LogWarning(noFolderText(folderName));
    else
        Debug::LogError(noFolderText(folderName));
    return nullptr;
}

void AssetPackageManager::LoadAssetBundle(const std::string& folderName, LoadProgress lp, LoadError le,
                                          LoadAssetBundleCallback labcb) {
    const std::string* bundle = bundleOf(folderName, Miss::Warning);
    if (!bundle) {
        // The caller hears of an unknown folder through its error callback, before this method
        // returns; labcb is not used on this path.
        le(folderName, noFolderText(folderName));
        return;
    }
    oneSceneAssetBundles.LoadAssetBundle(*bundle, std::move(lp), std::move(le), std::move(labcb));
}

// Has its own lookup because its log text differs, and returns a copy, so the name stays valid
// after the map is replaced.
std::string AssetPackageManager::GetBundleName(const std::string& folderName) const {
    auto it = folderBundleDict.find(folderName);
    if (it != folderBundleDict.end()) return it->second;
    Debug::LogError("no such folder: " + folderName);
    return {};
}

bool AssetPackageManager::IsLoading(const std::string& folderName) const {
    const std::string* bundle = bundleOf(folderName, Miss::Error);
    // An unknown folder counts as not loading; the && also keeps the null pointer from being
    // dereferenced.
    return bundle && oneSceneAssetBundles.IsLoading(*bundle);
}

bool AssetPackageManager::IsFinsh(const std::string& folderName) const {
    const std::string* bundle = bundleOf(folderName, Miss::Warning);
    // False stands for an unknown folder as well as for an unfinished load; the warning marks the
    // first case.
    return bundle && oneSceneAssetBundles.IsFinsh(*bundle);
}

std::shared_ptr<engine::Object> AssetPackageManager::LoadAsset(const std::string& folderName,
                                                               const std::string& assetName) {
    const std::string* bundle = bundleOf(folderName, Miss::Warning);
    // A null result may come from the folder lookup or from the load itself.
    return bundle ? oneSceneAssetBundles.LoadAsset(*bundle, assetName) : nullptr;
}

std::vector<std::shared_ptr<engine::Object>> AssetPackageManager::LoadAllAssets(
    const std::string& folderName) {
    const std::string* bundle = bundleOf(folderName, Miss::Warning);
    return bundle ? oneSceneAssetBundles.LoadAllAssets(*bundle)
                  : std::vector<std::shared_ptr<engine::Object>>{};
}

std::vector<std::shared_ptr<engine::Object>> AssetPackageManager::LoadAssetWithSubAssets(
    const std::string& folderName, const std::string& assetName) {
    const std::string* bundle = bundleOf(folderName, Miss::Warning);
    return bundle ? oneSceneAssetBundles.LoadAssetWithSubAssets(*bundle, assetName)
                  : std::vector<std::shared_ptr<engine::Object>>{};
}

engine::AssetBundle* AssetPackageManager::GetAB(const std::string& folderName) const {
    const std::string* bundle = bundleOf(folderName, Miss::Warning);
    return bundle ? oneSceneAssetBundles.GetAB(*bundle) : nullptr;
}

void AssetPackageManager::UnLoadAsset(const std::string& folderName, const std::string& assetName) {
    if (const std::string* bundle = bundleOf(folderName, Miss::Error))
        oneSceneAssetBundles.UnLoadAsset(*bundle, assetName);
}

void AssetPackageManager::UnLoadAllAsset(const std::string& folderName) {
    if (const std::string* bundle = bundleOf(folderName, Miss::Error))
        oneSceneAssetBundles.UnLoadAllAsset(*bundle);
}

void AssetPackageManager::Dispose(const std::string& folderName) {
    if (const std::string* bundle = bundleOf(folderName, Miss::Warning))
        oneSceneAssetBundles.Dispose(*bundle);
}

// The assets are unloaded before the bundle is disposed. Each step looks the folder up for itself,
// so an unknown one logs an error and then a warning.
void AssetPackageManager::DisposeAndUnLoad(const std::string& folderName) {
    UnLoadAllAsset(folderName);
    Dispose(folderName);
}

void AssetPackageManager::GetAllAssetNames(const std::string& folderName) {
    if (const std::string* bundle = bundleOf(folderName, Miss::Error))
        oneSceneAssetBundles.GetAllAssetNames(*bundle);
}

// The folder map reaches scripts as a fresh table (folder -> bundle name).
void AssetPackageManager::scriptBind(script::Binder<AssetPackageManager>& b) {
    b.name("AssetPackageManager")
        .property("folderBundleDict",
                  [](AssetPackageManager& m) {
                      // Scripts get a snapshot: changing the table does not change the folder map,
                      // and a table kept by a script does not follow a later ReadRecord.
                      script::Ref table = script::State::shared().newTable();
                      for (const auto& [folder, bundle] : m.folderBundleDict)
                          table.set(folder, bundle);
                      return table;
                  })
        .method("LoadAssetBundle", &AssetPackageManager::LoadAssetBundle)
        .method("GetBundleName", &AssetPackageManager::GetBundleName)
        .method("IsLoading", &AssetPackageManager::IsLoading)
        .method("IsFinsh", &AssetPackageManager::IsFinsh)
        .method("LoadAsset", &AssetPackageManager::LoadAsset)
        .method("LoadAllAssets", &AssetPackageManager::LoadAllAssets)
        .method("LoadAssetWithSubAssets", &AssetPackageManager::LoadAssetWithSubAssets)
        .method("GetAB", &AssetPackageManager::GetAB)
        .method("UnLoadAsset", &AssetPackageManager::UnLoadAsset)
        .method("UnLoadAllAsset", &AssetPackageManager::UnLoadAllAsset)
        .method("UnLoadAll", &AssetPackageManager::UnLoadAll)
        .method("Dispose", &AssetPackageManager::Dispose)
        .method("DisposeAndUnLoad", &AssetPackageManager::DisposeAndUnLoad)
        .method("DisposeAll", &AssetPackageManager::DisposeAll)
        .method("DisposeAndUnLoadAll", &AssetPackageManager::DisposeAndUnLoadAll)
        .method("GetAllAssetNames", &AssetPackageManager::GetAllAssetNames);
}

SCRIPT_GLOBAL_CLASS(AssetPackageManager);
