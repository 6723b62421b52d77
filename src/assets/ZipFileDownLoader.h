#pragma once

#include <memory>
#include <string>

#include "assets/AssetBundleLoadData.h"
#include "assets/LoadCallbacks.h"
#include "assets/VersionData.h"
#include "assets/ZipUnCompressCB.h"
#include "assets/ZipUnCompressThread.h"
#include "engine/Routine.h"

// The download of one password-protected zip archive of the version file: the archive is kept in
// the hot-update folder under its version-file path with its md5 remembered, and unpacked on the
// worker pool into UnZipHotPath. A plain object, owned by the hot-update manager, which hosts its
// routines.
class ZipFileDownLoader {
public:
    ZipFileDownLoader();
    ~ZipFileDownLoader();
    ZipFileDownLoader(const ZipFileDownLoader&) = delete;
    ZipFileDownLoader& operator=(const ZipFileDownLoader&) = delete;

    // loadInfo->www holds the archive's remote request (created by the caller, sent here when it
    // is needed). A failed unpack stores no md5 and ends in errorHandler(URL, message).
    engine::Routine Load(LoadComplete completeHandler, LoadError errorHandler,
                         std::shared_ptr<AssetBundleLoadData> loadInfo,
                         std::shared_ptr<ZipUnCompressCB> uncb);
    // The version-file entry of an archive (a file without a platform, by its file name); none when absent.
    const VersionFileInfo* GetViedoFileVersion(const std::string& fileName) const;

    std::string UnZipHotPath;
    std::shared_ptr<ZipUnCompressThread> zipUnThread;

private:
    // Cleared on destruction; a routine still waiting checks it before touching this object.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
