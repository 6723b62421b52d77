#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One file of the content as the version file "a_version.json" lists it.
struct VersionFileInfo {
    std::string assetBundle;  // the file name, "hall.ab"
    std::string path;  // from "StreamingAssets" on: its place below the hot-update root and its md5 key
    int64_t fileSize = 0;
    std::string md5;  // each digest byte in lower-case hex without a leading zero
    std::string scenePackage;
    int32_t fileVersion = 0;
    std::string platform;    // "Android" for a bundle below the platform folder, else ""
    std::string bundleName;  // the path below the platform folder ("hall/hall.ab"), else the whole path
    bool operator==(const VersionFileInfo&) const = default;
};

// One folder of one scene group: which bundle holds it.
struct VersionSceneInfo {
    std::string sceneName;
    std::string folder;
    std::string path;  // a bundleName
    bool operator==(const VersionSceneInfo&) const = default;
};

// The version file.
struct VersionData {
    std::vector<VersionFileInfo> files;
    std::vector<VersionSceneInfo> scenes;
    bool operator==(const VersionData&) const = default;

    // One line of compact JSON, fields by name in declaration order (no line break).
    std::string ToJson() const;
    // None, with the reason in `error`, for text that is not such a record. Missing
    // fields keep their defaults; unknown ones are ignored.
    static std::optional<VersionData> FromJson(const std::string& text, std::string* error = nullptr);
};

// The build's scene configuration "sceneConfig.json".
struct VersionSceneJson {
    std::vector<VersionSceneInfo> scenes;
    std::string ToJson() const;
    static std::optional<VersionSceneJson> FromJson(const std::string& text, std::string* error = nullptr);
};

// The md5 text of bytes as the version file writes it.
std::string versionMd5Text(const std::string& bytes);
// The same text of a raw 16-byte digest.
std::string versionMd5TextOfDigest(std::string_view digest);
