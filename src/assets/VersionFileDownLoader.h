#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assets/LoadCallbacks.h"
#include "assets/VersionData.h"
#include "engine/Routine.h"
#include "engine/WebRequest.h"

// Reads the version file and answers lookups into it.
class VersionFileDownLoader {
public:
    VersionFileDownLoader() = default;
    ~VersionFileDownLoader() { *alive_ = false; }
    VersionFileDownLoader(const VersionFileDownLoader&) = delete;
    VersionFileDownLoader& operator=(const VersionFileDownLoader&) = delete;

    engine::Routine Load(LoadComplete completeFunc, LoadError errorFunc,
                         std::shared_ptr<engine::WebRequest> request);
    // The group's records in file order (empty, also while no version file is loaded).
    std::vector<VersionSceneInfo> GetSceneFiles(const std::string& sceneName) const;
    // The first entry of that platform and bundle name ("\" read as "/"); none, with the
    // message box "no version information for the file {0}", when missing or nothing is loaded.
    const VersionFileInfo* GetFileInfo(const std::string& platform, const std::string& bundleName) const;
    // The same lookup without the message box (the fetch reports a missing entry itself).
    const VersionFileInfo* FindFileInfo(const std::string& platform, const std::string& bundleName) const;
    // The first entry without a platform whose file name is assetName; none silently.
    const VersionFileInfo* GetStreamingFileInfo(const std::string& assetName) const;
    bool Finish() const { return finish; }

    bool finish = false;
    VersionData versionData;

private:
    // Cleared when the loader is replaced while its routine waits, so the routine stops touching it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
