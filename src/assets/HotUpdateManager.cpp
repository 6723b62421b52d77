/*
 * Coordinates the loading of hot-update data: the asset manifest, the version file, the client
 * version and two zip archives, each through its own loader object run as a coroutine. The
 * manifest has to be loaded before the version file, because the two are compared only when a
 * version file load completes; a mismatch drops the manifest and turns that load into an error.
 * The lookups then read whatever the two loaders hold and give empty or null results while a
 * loader does not exist. The zip loads share nothing with that check and may be started without
 * it.
 */
#include "assets/HotUpdateManager.h"

#include <algorithm>

#include "assets/AssetBundleManager.h"
#include "assets/ClientVersionLoader.h"
#include "assets/ContentRequest.h"
#include "assets/ZipFileDownLoader.h"
#include "assets/ZipUnCompressCB.h"
#include "core/PathUtil.h"
#include "engine/Debug.h"
#include "script/Binding.h"

SCRIPT_GLOBAL_CLASS(HotUpdateManager);

// Constructor and destructor are defined here because the header only forward-declares some of the
// loader types held by unique_ptr, and destroying those members needs the complete types included
// above.
HotUpdateManager::HotUpdateManager() = default;
HotUpdateManager::~HotUpdateManager() = default;

// Makes all five loaders at once, so a load method that finds its own loader missing can simply
// call this. Calling it again destroys the earlier loaders together with everything they had
// loaded. The refusal flag is cleared as well, since the manifest it spoke of went with its
// loader.
void HotUpdateManager::init() {
    manifestFile = std::make_unique<AssetBundleManifestLoader>();
    vsfile = std::make_unique<VersionFileDownLoader>();
    ViedoZipLoader = std::make_unique<ZipFileDownLoader>();
    DataLoaderZip = std::make_unique<ZipFileDownLoader>();
    ClientVersion = std::make_unique<ClientVersionLoader>();
    manifestRefused_ = false;
}

void HotUpdateManager::loadClientVersion(LoadComplete completeFunc, LoadError errorFunc) {
    if (!ClientVersion) init();
    StartCoroutine(ClientVersion->Load(std::move(completeFunc), std::move(errorFunc)));
}

// Gives the reason as text, or nothing when there is no objection. It compares only once both
// loads have finished. The platform name appears twice in the path, as folder and as file: for a
// platform called "Foo" the entry sought is STREAMINGASSETS followed by "Foo/Foo".
std::optional<std::string> HotUpdateManager::manifestMismatch() const {
    if (!ManifestFinish() || !VersionFinish()) return std::nullopt;
    // Listed by its path: the generator gives platform names to ".ab" files only.
    const std::string path =
        PathUtil::STREAMINGASSETS + PathUtil::GetPlatformName() + "/" + PathUtil::GetPlatformName();
    const auto& files = vsfile->versionData.files;
    const auto entry =
        std::find_if(files.begin(), files.end(), [&](const VersionFileInfo& f) { return f.path == path; });
    // A version file without an entry for the manifest counts as agreement; only an entry with a
    // different md5 is a mismatch.
    if (entry == files.end() || entry->md5 == manifestFile->md5) return std::nullopt;
    return "the manifest bundle is not the one the version file lists (md5 " + manifestFile->md5 +
           ", listed " + entry->md5 + ")";
}

// After a mismatch, loading only the version file again is not enough: the manifest is no longer
// finished, so manifestMismatch has nothing to compare, and the manifestRefused_ branch rejects
// the load instead. Once loadManifestFile succeeds the flag is cleared, and the next version file
// load compares the new md5 with its entry.
bool HotUpdateManager::refuseMismatchedManifest(const std::string& url, const LoadError& errorFunc) {
    std::optional<std::string> refused = manifestMismatch();
    if (refused) {
        // Dropped, so the manifest is fetched again before any dependency is read from it.
        manifestFile->UnLoad();
        manifestFile->manifest.reset();
        manifestFile->finish = false;
        manifestRefused_ = true;
    } else if (manifestRefused_ && !ManifestFinish()) {
        // A version file loaded again cannot pass while the refused manifest was not replaced.
        refused = "the manifest bundle was refused; it must be loaded again first";
    }
    if (!refused) return false;
    // Reset before the error callback runs, so a callback that looks at the version file's state
    // does not find this load marked as finished.
    vsfile->finish = false;
    engine::Debug::LogError(url + ": " + *refused);
    if (errorFunc) errorFunc(url, *refused);
    return true;
}

// Wraps the caller's callback so that the refusal is lifted before completeFunc runs; completeFunc
// may therefore start the version file load straight away. A failed load leaves the flag as it
// was.
void HotUpdateManager::loadManifestFile(LoadComplete completeFunc, LoadError errorFunc,
                                        std::shared_ptr<engine::WebRequest> request) {
    if (!manifestFile) init();
    auto loaded = [this, completeFunc](const std::string& url) {
        manifestRefused_ = false;
        if (completeFunc) completeFunc(url);
    };
    StartCoroutine(manifestFile->Load(loaded, std::move(errorFunc), std::move(request)));
}

void HotUpdateManager::loadVersionFile(LoadComplete completeFunc, LoadError errorFunc,
                                       std::shared_ptr<engine::WebRequest> request) {
    // The caller hears exactly one outcome of the check: refuseMismatchedManifest reports through
    // errorFunc and returns true, which suppresses completeFunc. The lambda copies errorFunc
    // because the original is moved into Load below.
    if (!vsfile) init();
    // The manifest comes first and is checked against its entry once the version file is in.
    auto checked = [this, completeFunc, errorFunc](const std::string& url) {
        if (!refuseMismatchedManifest(url, errorFunc) && completeFunc) completeFunc(url);
    };
    StartCoroutine(vsfile->Load(checked, std::move(errorFunc), std::move(request)));
}

void HotUpdateManager::LoadDataZipFile(LoadComplete completeFunc, LoadError errorFunc,
                                       std::shared_ptr<AssetBundleLoadData> loadInfo,
                                       std::shared_ptr<ZipUnCompressCB> uncb) {
    if (!DataLoaderZip) init();
    // Set before the coroutine starts, so that the loader has its target folder when it unpacks.
    // The data archive goes directly into the hot-update folder.
    DataLoaderZip->UnZipHotPath = PathUtil::GetHotUpdatePath();
    StartCoroutine(DataLoaderZip->Load(std::move(completeFunc), std::move(errorFunc), std::move(loadInfo),
                                       std::move(uncb)));
}

void HotUpdateManager::loadViedoZipFile(LoadComplete completeFunc, LoadError errorFunc,
                                        std::shared_ptr<AssetBundleLoadData> loadInfo,
                                        std::shared_ptr<ZipUnCompressCB> uncb) {
    // Video archives have a loader of their own, so their target subfolder does not overwrite the
    // UnZipHotPath used by the data archive.
    if (!ViedoZipLoader) init();
    ViedoZipLoader->UnZipHotPath = PathUtil::GetHotUpdatePath() + PathUtil::VIEDO_DIRECTORY;
    StartCoroutine(ViedoZipLoader->Load(std::move(completeFunc), std::move(errorFunc), std::move(loadInfo),
                                        std::move(uncb)));
}

// Uses the same loader and folder as loadViedoZipFile, but the coroutine is started on
// AssetBundleManager, so it belongs to that object and not to this one.
void HotUpdateManager::AssetBundleLoadViedoZipFile(LoadComplete completeFunc, LoadError errorFunc,
                                                   std::shared_ptr<AssetBundleLoadData> loadInfo,
                                                   std::shared_ptr<ZipUnCompressCB> uncb) {
    if (!ViedoZipLoader) init();
    ViedoZipLoader->UnZipHotPath = PathUtil::GetHotUpdatePath() + PathUtil::VIEDO_DIRECTORY;
    if (AssetBundleManager* host = AssetBundleManager::Instance())
        host->StartCoroutine(ViedoZipLoader->Load(std::move(completeFunc), std::move(errorFunc),
                                                  std::move(loadInfo), std::move(uncb)));
}

std::vector<std::string> HotUpdateManager::GetDependencies(const std::string& bundleName) const {
    return manifestFile ? manifestFile->GetDependencies(bundleName) : std::vector<std::string>{};
}

// Unloads through the loader but keeps the loader object itself, so a later loadManifestFile can
// reuse it without init.
void HotUpdateManager::unLoadManifest() {
    if (manifestFile) manifestFile->UnLoad();
}

std::vector<VersionSceneInfo> HotUpdateManager::getSceneFiles(const std::string& sceneName) const {
    return vsfile ? vsfile->GetSceneFiles(sceneName) : std::vector<VersionSceneInfo>{};
}

const VersionFileInfo* HotUpdateManager::getFileInfo(const std::string& platform,
                                                     const std::string& bundleName) const {
    // With no version file loader, a temporary one is asked, so the caller still gets the same
    // report as for an unknown bundle. Use findFileInfo where a missing entry is expected.
    if (!vsfile) return VersionFileDownLoader().GetFileInfo(platform, bundleName);  // its message
    return vsfile->GetFileInfo(platform, bundleName);
}

const VersionFileInfo* HotUpdateManager::findFileInfo(const std::string& platform,
                                                      const std::string& bundleName) const {
    return vsfile ? vsfile->FindFileInfo(platform, bundleName) : nullptr;
}

const VersionFileInfo* HotUpdateManager::StreamingFileInfo(const std::string& assetName) const {
    return vsfile ? vsfile->GetStreamingFileInfo(assetName) : nullptr;
}

// Appends copies of the entries for the bundle and then for what GetDependencies names, without
// clearing the list, so one list can be filled over several calls. For bundle "a" with
// dependencies "b", "b", "a", the entries for "a" and "b" are added once each.
void HotUpdateManager::getAllVersionDependcies(const std::string& platform, const std::string& bundleName,
                                               std::vector<VersionFileInfo>& allVersionFiles) const {
    // Silent: a bundle without an entry fails its own fetch, with one report through the load's
    // error path.
    auto add = [&](const std::string& name) {
        const VersionFileInfo* info = findFileInfo(platform, name);
        if (!info) {
            engine::Debug::Log("no version information for the file " + name);
            return;
        }
        // Checks against the whole list, including entries put there by earlier calls; visited
        // below covers only this call and also saves repeated lookups and log lines.
        bool listed = std::any_of(allVersionFiles.begin(), allVersionFiles.end(),
                                  [&](const VersionFileInfo& f) { return f.bundleName == info->bundleName; });
        if (!listed) allVersionFiles.push_back(*info);
    };
    add(bundleName);
    std::vector<std::string> visited{bundleName};
    for (auto& dep : GetDependencies(bundleName)) {
        if (std::find(visited.begin(), visited.end(), dep) != visited.end()) continue;
        visited.push_back(dep);
        add(dep);
    }
}

namespace {

// Scripts hand over the archive's URL and whether to unpack it; the request and the unpack
// callback are made here, since neither can be made in a script.
using ZipStart = void (HotUpdateManager::*)(LoadComplete, LoadError, std::shared_ptr<AssetBundleLoadData>,
                                            std::shared_ptr<ZipUnCompressCB>);
// Turns a member function pointer into a callable with script-friendly arguments. The three zip
// methods have the same signature, so one wrapper serves them all, and each call gets a fresh
// load-data object and unpack callback.
auto scriptZipStart(ZipStart start) {
    return [start](HotUpdateManager& self, LoadComplete complete, LoadError error, const std::string& url,
                   bool canUnZip) {
        auto loadInfo = std::make_shared<AssetBundleLoadData>();
        loadInfo->www = contentRequest(url);
        auto uncb = std::make_shared<ZipUnCompressCB>();
        uncb->setCanUnZip(canUnZip);
        (self.*start)(std::move(complete), std::move(error), std::move(loadInfo), std::move(uncb));
    };
}

}  // namespace

void HotUpdateManager::scriptBind(script::Binder<HotUpdateManager>& b) {
    // The manifest and version file loads are not bound here; scripts see their progress through
    // ManifestFinish and VersionFinish.
    b.name("HotUpdateManager")
        .method("LoadDataZipFile", scriptZipStart(&HotUpdateManager::LoadDataZipFile))
        .method("loadViedoZipFile", scriptZipStart(&HotUpdateManager::loadViedoZipFile))
        .method("AssetBundleLoadViedoZipFile", scriptZipStart(&HotUpdateManager::AssetBundleLoadViedoZipFile))
        .function("Instance", [] { return HotUpdateManager::Instance(); })
        .method("init", &HotUpdateManager::init)
        .method("GetDependencies", &HotUpdateManager::GetDependencies)
        .method("unLoadManifest", &HotUpdateManager::unLoadManifest)
        .property("ManifestFinish", &HotUpdateManager::ManifestFinish)
        .property("VersionFinish", &HotUpdateManager::VersionFinish)
        .property("IsLoad", &HotUpdateManager::IsLoad);
}
