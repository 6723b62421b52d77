#pragma once

#include <optional>
#include <string>
#include <vector>

#include "assets/VersionData.h"

// Writes the version file "a_version.json" beside the built content of the streaming-assets
// folder, keeping a cache of earlier generations (data folder + "/Cache/a_version.json") so that
// each file's fileVersion counts how often its content changed. A build-machine tool: the app
// never runs it. Folders come from engine::Application (streaming assets and data).
//
// Folder entries are visited in name order (byte-wise), so the output does not depend on the
// file system's listing order. Output and cache are written to a temporary file and renamed into
// place: a generation that fails leaves the previous files as they were.
class GenerateVersionFile {
public:
    static inline VersionData localVersionData;
    static inline std::vector<VersionFileInfo> localFileList;
    static inline std::string localCacheVersionPath;
    static inline std::vector<VersionSceneInfo> sceneList;

    // The whole generation; false with the reason in `error` when nothing new was written.
    static bool generate(std::string* error = nullptr);
    // Scans the streaming-assets folder and writes the output and the cache.
    static bool GenerateVersionData(std::string* error = nullptr);
    // Appends one entry per content file below `filePath`, recursively. A file that cannot be
    // read (gone since it was listed) fails the scan.
    static bool createFileVersionData(const std::string& filePath, std::vector<VersionFileInfo>& fileDataList,
                                      std::string* error = nullptr);
    // The md5 text of the file; none (the reason in the error log) when it cannot be read.
    static std::optional<std::string> getFileHash(const std::string& filePath);
    // The last entry of localFileList with the same path, or null.
    static VersionFileInfo* findCacheFile(const VersionFileInfo& abFile);
};
