#include "assets/ZipFileDownLoader.h"

#include <filesystem>

#include "assets/ContentRequest.h"
#include "assets/HotUpdateManager.h"
#include "assets/ReplaceFile.h"
#include "core/PathUtil.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"

namespace fs = std::filesystem;
using engine::Debug;

namespace {

// The last segment of a URL, without its query or fragment.
std::string fileNameOf(const std::string& url) {
    std::string name = url.substr(0, url.find_first_of("?#"));
    const auto slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

ZipFileDownLoader::ZipFileDownLoader() : UnZipHotPath(PathUtil::GetHotUpdatePath()) {}

ZipFileDownLoader::~ZipFileDownLoader() {
    *alive_ = false;
}

const VersionFileInfo* ZipFileDownLoader::GetViedoFileVersion(const std::string& fileName) const {
    HotUpdateManager* manager = HotUpdateManager::Instance();
    return manager ? manager->StreamingFileInfo(fileName) : nullptr;
}

engine::Routine ZipFileDownLoader::Load(LoadComplete completeHandler, LoadError errorHandler,
                                        std::shared_ptr<AssetBundleLoadData> loadInfo,
                                        std::shared_ptr<ZipUnCompressCB> uncb) {
    if (!loadInfo || !loadInfo->www) {
        errorHandler("", "cannot load a null object");
        co_return;
    }
    const auto alive = alive_;
    const std::string unzipRoot = UnZipHotPath;
    auto request = loadInfo->www;
    const std::string url = request->url();
    const std::string name = fileNameOf(url);
    Debug::Log("loader zipFile :" + url);
    const VersionFileInfo* found = GetViedoFileVersion(name);
    if (!found) {
        errorHandler(name, "no version information found");
        co_return;
    }
    const VersionFileInfo info = *found;  // the version file may be replaced while this waits

    const auto local = PathUtil::CombineInside(PathUtil::GetHotUpdatePath(), info.path);
    // The folder an archive unpacks to is named by its file name up to the first "."; an empty
    // one would make the unzip root itself count as unpacked.
    const std::string folderName = name.substr(0, name.find('.'));
    const auto folder = folderName.empty() ? std::nullopt : PathUtil::CombineInside(unzipRoot, folderName);
    if (!local) {
        errorHandler(url, "version file path refused: " + info.path);
        co_return;
    }
    if (!folder) {
        errorHandler(url, "zip file name has no folder name: " + name);
        co_return;
    }
    const std::string localPath = *local;
    const std::string md5Key = PathUtil::Md5Key(localPath);
    const std::string storedMd5 = engine::PlayerPrefs::GetString(md5Key, "");
    std::error_code ec;
    fs::create_directories(fs::path(localPath).parent_path(), ec);
    discardPartialFile(localPath);

    bool mustWrite = storedMd5.empty() || storedMd5 != info.md5 || !fs::is_regular_file(localPath, ec);
    const bool folderMissing = !fs::is_directory(*folder, ec);

    if (mustWrite) {
        request->setComputeMd5(true);
        request->SendWebRequest();
    } else if (folderMissing) {
        request->Dispose();
        request = engine::WebRequest::Get(PathUtil::PersistenDataPathHead() + localPath);
        request->SendWebRequest();
        loadInfo->www = request;
        loadInfo->nowLoadFile = url;
        loadInfo->nowFileSize = static_cast<double>(info.fileSize);
        Debug::Log("change loader zipFile :" + url);
    } else {
        Debug::LogFormat("already downloaded: {0}", name);
        completeHandler(url);
        co_return;
    }
    for (;;) {
        // A named wait: g++ 12 destroys a temporary of a co_await operand twice.
        engine::WaitUntil fetched{[request] { return request->isDone(); }};
        co_await fetched;
        if (!request->error().empty()) {
            errorHandler(url, request->error());
            co_return;
        }
        if (!request->isDone() || request->downloadProgress() != 1.0f) co_return;
        if (contentMd5(*request) == info.md5) break;
        // An archive that is not the version file's is neither stored nor unpacked.
        if (mustWrite) {
            Debug::LogError("failed to load the asset " + request->url() + ": md5 mismatch");
            errorHandler(url, "md5 mismatch: the file is not the one the version file lists");
            co_return;
        }
        // The copy on this device no longer matches: forgotten and fetched again.
        Debug::LogWarning(localPath + ": the stored copy is not the listed file, fetching it again");
        engine::PlayerPrefs::DeleteKey(md5Key);
        request->Dispose();
        request = contentRequest(url);
        request->setComputeMd5(true);
        request->SendWebRequest();
        loadInfo->www = request;
        mustWrite = true;
    }

    // The unpacker reads the request's own bytes, kept alive with it.
    const std::shared_ptr<const std::string> bytes(request, &request->bytes());
    std::shared_ptr<ZipUnCompressThread> unpacker;
    const auto startUnpack = [&] {
        unpacker = std::make_shared<ZipUnCompressThread>(bytes, unzipRoot, ZipUtility::ZIP_PASS(), uncb);
        if (*alive) zipUnThread = unpacker;
    };
    const bool canUnZip = !uncb || uncb->CanUnZip();
    bool writeFailed = false;
    if (mustWrite) {
        // Forgotten on disk first: a run killed while the archive is replaced or unpacked must not
        // find the old md5 vouching for the new file or a half-unpacked folder.
        engine::PlayerPrefs::DeleteKey(md5Key);
        engine::PlayerPrefs::Save();
        fs::remove(localPath, ec);
        if (auto failure = replaceFile(localPath, *bytes, ZipUtility::DEFAULT_BYTE_LEN)) {
            writeFailed = true;
            Debug::LogFormat("{0}:{1}", failure->kind, failure->message);
        } else {
            Debug::Log("wrote the file: " + localPath);
        }
        if (canUnZip) {
            startUnpack();
            Debug::Log("unzipping the zip file==========");
            engine::Routine unpacked = unpacker->WaitForComplete();
            co_await unpacked;
        } else if (fs::exists(*folder, ec)) {
            fs::remove_all(*folder, ec);
        }
    } else if (canUnZip && folderMissing) {
        Debug::Log("============unzipping in a worker thread===============>>");
        // Forgotten while the folder is being written, so an unpack cut short is done again next time.
        engine::PlayerPrefs::DeleteKey(md5Key);
        startUnpack();
        engine::Routine unpacked = unpacker->WaitForComplete();
        co_await unpacked;
    } else {
        Debug::LogFormat("already downloaded: {0}", name);
    }

    const bool unpackFailed = unpacker && !unpacker->res();
    engine::PlayerPrefs::DeleteKey(md5Key);
    if (unpackFailed) {
        errorHandler(url, "failed to unzip: " + name);
        co_return;
    }
    if (!writeFailed) engine::PlayerPrefs::SetString(md5Key, info.md5);
    completeHandler(url);
}
