#include "assets/HotUpdateManager.h"

#include <algorithm>

#include "assets/AssetBundleManager.h"
#include "assets/ZipFileDownLoader.h"
#include "assets/ZipUnCompressCB.h"
#include "core/PathUtil.h"
#include "script/Binding.h"

SCRIPT_GLOBAL_CLASS(HotUpdateManager);

HotUpdateManager::HotUpdateManager() = default;
HotUpdateManager::~HotUpdateManager() = default;

void HotUpdateManager::init() {
    manifestFile = std::make_unique<AssetBundleManifestLoader>();
    vsfile = std::make_unique<VersionFileDownLoader>();
    ViedoZipLoader = std::make_unique<ZipFileDownLoader>();
    DataLoaderZip = std::make_unique<ZipFileDownLoader>();
}

void HotUpdateManager::loadManifestFile(LoadComplete completeFunc, LoadError errorFunc,
                                        std::shared_ptr<engine::WebRequest> request) {
    if (!manifestFile) init();
    StartCoroutine(manifestFile->Load(std::move(completeFunc), std::move(errorFunc), std::move(request)));
}

void HotUpdateManager::loadVersionFile(LoadComplete completeFunc, LoadError errorFunc,
                                       std::shared_ptr<engine::WebRequest> request) {
    if (!vsfile) init();
    StartCoroutine(vsfile->Load(std::move(completeFunc), std::move(errorFunc), std::move(request)));
}

void HotUpdateManager::LoadDataZipFile(LoadComplete completeFunc, LoadError errorFunc,
                                       std::shared_ptr<AssetBundleLoadData> loadInfo,
                                       std::shared_ptr<ZipUnCompressCB> uncb) {
    if (!DataLoaderZip) init();
    DataLoaderZip->UnZipHotPath = PathUtil::GetHotUpdatePath();
    StartCoroutine(DataLoaderZip->Load(std::move(completeFunc), std::move(errorFunc), std::move(loadInfo),
                                       std::move(uncb)));
}

void HotUpdateManager::loadViedoZipFile(LoadComplete completeFunc, LoadError errorFunc,
                                        std::shared_ptr<AssetBundleLoadData> loadInfo,
                                        std::shared_ptr<ZipUnCompressCB> uncb) {
    if (!ViedoZipLoader) init();
    ViedoZipLoader->UnZipHotPath = PathUtil::GetHotUpdatePath() + PathUtil::VIEDO_DIRECTORY;
    StartCoroutine(ViedoZipLoader->Load(std::move(completeFunc), std::move(errorFunc), std::move(loadInfo),
                                        std::move(uncb)));
}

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

void HotUpdateManager::unLoadManifest() {
    if (manifestFile) manifestFile->UnLoad();
}

std::vector<VersionSceneInfo> HotUpdateManager::getSceneFiles(const std::string& sceneName) const {
    return vsfile ? vsfile->GetSceneFiles(sceneName) : std::vector<VersionSceneInfo>{};
}

const VersionFileInfo* HotUpdateManager::getFileInfo(const std::string& platform,
                                                     const std::string& bundleName) const {
    if (!vsfile) return VersionFileDownLoader().GetFileInfo(platform, bundleName);  // its message
    return vsfile->GetFileInfo(platform, bundleName);
}

const VersionFileInfo* HotUpdateManager::StreamingFileInfo(const std::string& assetName) const {
    return vsfile ? vsfile->GetStreamingFileInfo(assetName) : nullptr;
}

void HotUpdateManager::getAllVersionDependcies(const std::string& platform, const std::string& bundleName,
                                               std::vector<VersionFileInfo>& allVersionFiles) const {
    auto add = [&](const std::string& name) {
        const VersionFileInfo* info = getFileInfo(platform, name);
        if (!info) return;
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
auto scriptZipStart(ZipStart start) {
    return [start](HotUpdateManager& self, LoadComplete complete, LoadError error, const std::string& url,
                   bool canUnZip) {
        auto loadInfo = std::make_shared<AssetBundleLoadData>();
        loadInfo->www = engine::WebRequest::Get(url);
        auto uncb = std::make_shared<ZipUnCompressCB>();
        uncb->setCanUnZip(canUnZip);
        (self.*start)(std::move(complete), std::move(error), std::move(loadInfo), std::move(uncb));
    };
}

}  // namespace

void HotUpdateManager::scriptBind(script::Binder<HotUpdateManager>& b) {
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
