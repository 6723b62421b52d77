#include "assets/AssetBundleLoader.h"

#include <filesystem>

#include "assets/ContentRequest.h"
#include "assets/HotUpdateManager.h"
#include "assets/ReplaceFile.h"
#include "assets/WriteOutRecord.h"
#include "core/AppAlert.h"
#include "core/PathUtil.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"

namespace fs = std::filesystem;
using engine::Debug;

namespace {
// Pieces of 64 KB: written in 1 KB pieces, each a system call of its own, a bundle took several
// times as long to store as to download.
}  // namespace

AssetBundleLoader::AssetBundleLoader(std::string name, LoadComplete lc, LoadProgress lp, LoadError le,
                                     std::shared_ptr<AssetBundleLoadData> loadInfo)
    : bundleName(std::move(name)),
      bundlePath(PathUtil::GetWWWPath() + "/" + bundleName),
      progressFunc(std::move(lp)),
      loadCompleteFunc(std::move(lc)),
      loadErrorFunc(std::move(le)),
      loadData(std::move(loadInfo)) {
    if (!loadData) loadData = std::make_shared<AssetBundleLoadData>(bundleName);
}

AssetBundleLoader::~AssetBundleLoader() {
    *alive_ = false;
    if (www) www->Dispose();
}

engine::Routine AssetBundleLoader::Load() {
    auto alive = alive_;
    auto data = loadData;
    // The callbacks get copies: one that releases the bundle frees this loader and its members.
    const std::string name = bundleName;
    const std::string path = bundlePath;
    const LoadProgress onProgress = progressFunc;
    const LoadComplete onComplete = loadCompleteFunc;
    const LoadError onError = loadErrorFunc;
    data->nowLoadFile = bundleName;
    data->prevLoadBytes = 0;

    HotUpdateManager* hot = HotUpdateManager::Instance();
    const VersionFileInfo* found = hot ? hot->findFileInfo(PathUtil::GetPlatformName(), bundleName) : nullptr;
    if (!found) {
        // Reported once, through the caller's error path: a fetch that never called back would
        // leave its group load waiting for good.
        const std::string message = "no version information for the file " + name;
        data->IsFault = true;
        Debug::LogError("the file has no version information: " + name);
        if (onError) onError(name, message);
        co_return;
    }
    const VersionFileInfo info = *found;  // the version file may be replaced while we wait
    data->nowFileSize = static_cast<double>(info.fileSize);

    auto local = PathUtil::CombineInside(PathUtil::GetHotUpdatePath(), info.path);
    const std::string embedRoot =
        PathUtil::Combine(engine::Application::streamingAssetsPath(), PathUtil::ANDROID + "_embed");
    const std::string platformPrefix = PathUtil::STREAMINGASSETS + PathUtil::ANDROID + "/";
    std::string inPlatform = info.path;
    if (auto at = inPlatform.find(platformPrefix); at != std::string::npos)
        inPlatform = inPlatform.substr(at + platformPrefix.size());
    auto embedded = PathUtil::CombineInside(embedRoot, inPlatform);
    if (!local || !embedded) {
        // A version-file path that would leave the hot-update folder is refused, never written.
        const std::string message = "version file path refused: " + info.path;
        data->IsFault = true;
        Debug::LogError("failed to load the asset " + name + ": " + message);
        if (onError) onError(name, message);
        co_return;
    }
    const std::string localPath = *local;
    std::error_code ec;
    fs::create_directories(fs::path(localPath).parent_path(), ec);
    // Also when the local copy serves: that write may never be made again.
    discardPartialFile(localPath);

    const std::string md5Key = PathUtil::Md5Key(localPath);
    const std::string localMd5 =
        engine::PlayerPrefs::HasKey(md5Key) ? engine::PlayerPrefs::GetString(md5Key) : "";
    const std::string versionMd5 = info.md5;
    const bool fileExist = fs::is_regular_file(localPath, ec);

    enum class Source { Network, LocalCopy, Embedded };
    Source source = Source::Network;
    if (!localMd5.empty() && localMd5 == versionMd5 && fileExist)
        source = Source::LocalCopy;
    else if (!localMd5.empty() && localMd5 == versionMd5 && WRITE_INIT_FILE_TO_HOTUPDATE)
        source = Source::Embedded;

    std::shared_ptr<engine::WebRequest> request;
    std::string failure;
    for (;;) {
        std::string url;
        if (source == Source::LocalCopy) {
            url = PathUtil::PersistenDataPathHead() + localPath;
            Debug::Log("reading the local file: " + url);
        } else if (source == Source::Embedded) {
            Debug::LogFormat("localStreamingPath:{0}\nlocalMD5:{1}\nfileMD5:{2},md5Key:{3}", *embedded,
                             localMd5, versionMd5, md5Key);
            Debug::Log("reading the embedded file: " + *embedded);
            url = *embedded;
        } else {
            Debug::LogFormat(
                "fetching from the network: localMD5:{0},versionMD5:{1},fileExist:{2},localPath:{3}",
                localMd5, versionMd5, fileExist ? "True" : "False", localPath);
            url = bundlePath;
        }

        request = contentRequest(url);
        request->setComputeMd5(true);
        request->SendWebRequest();
        www = request;
        data->www = request;
        progress = request->downloadProgress();
        if (onProgress && !request->isDone()) onProgress(data);
        // A named wait: g++ 12 destroys a temporary of a co_await operand twice.
        engine::WaitUntil fetched{[request] { return request->isDone(); }};
        co_await fetched;
        if (!*alive) co_return;

        // Bytes that are not the version file's (a portal's page answered with 200, a cut
        // transfer, a copy changed on disk) are never stored, remembered or opened.
        failure = request->error();
        if (failure.empty() && contentMd5(*request) != versionMd5)
            failure = "md5 mismatch: the file is not the one the version file lists";
        if (failure.empty() || source == Source::Network) break;
        // A copy on this device that cannot be read or no longer matches: fetch it again.
        Debug::LogWarning(url + ": " + failure + ", fetching it again");
        if (source == Source::LocalCopy) engine::PlayerPrefs::DeleteKey(md5Key);
        request->Dispose();
        source = Source::Network;
    }
    const bool writeBack = source != Source::LocalCopy;

    if (!failure.empty()) {
        data->IsFault = true;
        Debug::LogError("failed to load the asset " + request->url() + ": " + failure);
        request->Dispose();
        www.reset();
        if (data->www == request) data->www.reset();
        if (onError) onError(name, failure);
        co_return;
    }

    data->www = request;
    if (writeBack) {
        if (info.assetBundle == "viedo.ab") data->UnZipViedo = true;
        if (info.assetBundle == "localdb.ab") data->IsUpdateWriteLocalDB = true;
        if (info.assetBundle == "luascript.ab") data->IsUpdateWriteLuaScript = true;
        engine::PlayerPrefs::DeleteKey(md5Key);
        if (auto failure = replaceFile(localPath, request->bytes(), kWriteChunk)) {
            Debug::LogFormat("{0}:{1}", failure->kind, failure->message);
        } else {
            Debug::Log("wrote the file: " + localPath);
            // Before the md5: a save that keeps the md5 keeps the owed write-out of the tables,
            // scripts or movies this bundle holds.
            WriteOutRecord::markOwed(WriteOutRecord::folderOf(info.assetBundle));
            WriteOutRecord::markOwed(WriteOutRecord::viedoFolderOf(name));
            engine::PlayerPrefs::SetString(md5Key, versionMd5);
        }
    }

    assetLoader = std::make_unique<AssetLoader>();
    if (!data->IsDownLoaderMode) {
        std::string error;
        engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory(request->bytes(), &error);
        if (!bundle) Debug::LogError(bundleName + ": " + error);
        assetLoader->setAssetBundle(bundle);
    }

    if (onProgress) onProgress(data);
    if (!*alive) co_return;
    if (onComplete) onComplete(path);
    if (!*alive) co_return;

    request->Dispose();
    www.reset();
    if (data->www == request) data->www.reset();
}

engine::AssetBundle* AssetBundleLoader::AB() const {
    return assetLoader ? assetLoader->AB() : nullptr;
}

std::shared_ptr<engine::Object> AssetBundleLoader::LoadAsset(const std::string& assetName) {
    if (!assetLoader) {
        Debug::LogError("assetLoader is null, cannot get the asset " + assetName);
        return nullptr;
    }
    return assetLoader->LoadAsset(assetName);
}

std::vector<std::shared_ptr<engine::Object>> AssetBundleLoader::LoadAllAssets(bool* ok) {
    if (!assetLoader) {
        if (ok) *ok = false;
        Debug::LogError("assetLoader is null, cannot get the assets");
        return {};
    }
    return assetLoader->LoadAllAssets(ok);
}

std::vector<std::shared_ptr<engine::Object>> AssetBundleLoader::LoadAssetWithSubAssets(
    const std::string& assetName, bool* ok) {
    if (!assetLoader) {
        if (ok) *ok = false;
        Debug::LogError("assetLoader is null, cannot get the asset " + assetName);
        return {};
    }
    return assetLoader->LoadAssetWithSubAssets(assetName, ok);
}

void AssetBundleLoader::UnLoadAsset(const std::shared_ptr<engine::Object>& asset) {
    if (!assetLoader) {
        Debug::LogError("assetLoader has no bundle");
        return;
    }
    assetLoader->UnLoadAsset(asset);
}

void AssetBundleLoader::Dispose() {
    if (assetLoader) assetLoader->Dispose();
    assetLoader.reset();
}

void AssetBundleLoader::GetAllAssetNames() {
    if (assetLoader) assetLoader->GetAllAssetNames();
}
