/*
 * Writes the version file that lists the content files of the asset bundle folder with size,
 * checksum and version number. generate() reads the cache of the previous run and the scene list,
 * then GenerateVersionData walks the folder through createFileVersionData and writes the output,
 * followed by the cache. The output lists only the files found now, while the cache also keeps
 * entries of files that are gone, so a file that returns continues its old numbering. Failures
 * passed to fail() are logged and end the run with false.
 */
#include "assets/GenerateVersionFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "assets/ReplaceFile.h"
#include "core/FileLog.h"
#include "core/PathUtil.h"
#include "engine/Application.h"
#include "engine/Debug.h"

namespace fs = std::filesystem;

namespace {

const std::string kSceneConfig = "sceneConfig.json";
const std::string kStreamingAssets = "StreamingAssets";

// Returns false so that callers can report and leave in one statement; error may be null, and the
// message is logged either way.
bool fail(std::string* error, const std::string& why) {
    engine::Debug::LogError(why);
    if (error) *error = why;
    return false;
}

std::optional<std::string> readWhole(const std::string& path, std::string* why) {
    // Binary mode keeps the bytes unchanged, which both the size and the checksum rely on.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = "cannot open " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Only the input stream is tested. Copying an empty file sets the fail bit on the string
    // stream, which is no error here: the result is an empty string.
    if (in.bad()) {
        *why = "cannot read " + path;
        return std::nullopt;
    }
    return std::move(bytes).str();
}

// The old file stays in place until the new one is complete.
bool writeReplacing(const std::string& path, const std::string& text, std::string* why) {
    auto failure = replaceFile(path, text, text.size());
    if (failure) *why = failure->message;
    return !failure;
}

// The error_code form makes a missing or unreachable path read as false instead of throwing.
bool isFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The extension as the build tools see it: from the last "." of the name on (".DS_Store" is one).
std::string extensionOf(const std::string& name) {
    // "a.ab.manifest" gives ".manifest", and a name without a dot gives an empty string.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Splits at "/" only and keeps empty parts: "/a/b" gives an empty part, "a" and "b".
std::vector<std::string> segments(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        // At the last part slash is npos, and the huge count that results makes substr take the
        // rest of the string.
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

std::string joined(const std::vector<std::string>& parts, size_t from) {
    std::string out;
    for (size_t i = from; i < parts.size(); ++i)
        out += (i == from ? "" : "/") + parts[i];
    return out;
}

bool isPlatformFolder(const std::string& segment) {
    return segment == PathUtil::IOS || segment == PathUtil::ANDROID || segment == PathUtil::GetPlatformName();
}

// Compares the text after normalising it, so "a/./b" equals "a/b". The files need not exist, and
// links are not resolved.
bool samePath(const std::string& a, const std::string& b) {
    return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

}  // namespace

bool GenerateVersionFile::generate(std::string* error) {
    // Cleared so that a second call on the same object does not mix in the lists of the first.
    localVersionData = {};
    localFileList.clear();
    sceneList.clear();

    const std::string cacheFolder = engine::Application::dataPath() + "/Cache";
    std::error_code ec;
    fs::create_directories(cacheFolder, ec);
    if (ec) return fail(error, "cannot make the folder " + cacheFolder + ": " + ec.message());
    localCacheVersionPath = cacheFolder + "/" + PathUtil::VERSION;

    std::string why;
    // No cache is normal on a first run. One that does not parse stops the run, because going on
    // without it would lose the version numbers.
    if (isFile(localCacheVersionPath)) {
        auto text = readWhole(localCacheVersionPath, &why);
        if (!text) return fail(error, why);
        auto cached = VersionData::FromJson(*text, &why);
        if (!cached) return fail(error, "the cache " + localCacheVersionPath + " does not parse: " + why);
        localVersionData = std::move(*cached);
    }
    // The walk updates this working copy; GenerateVersionData puts it back into localVersionData
    // before saving.
    localFileList = localVersionData.files;

    const std::string sceneConfig = PathUtil::Combine(PathUtil::GetAssetBundleOutPath(""), kSceneConfig);
    if (!isFile(sceneConfig))
        return fail(error, "the bundle configuration file sceneConfig.json was not generated");
    auto text = readWhole(sceneConfig, &why);
    if (!text) return fail(error, why);
    auto scenes = VersionSceneJson::FromJson(*text, &why);
    if (!scenes) return fail(error, sceneConfig + " does not parse: " + why);
    sceneList = std::move(scenes->scenes);

    return GenerateVersionData(error);
}

bool GenerateVersionFile::GenerateVersionData(std::string* error) {
    const std::string streaming = PathUtil::GetAssetBundleOutPath("");
    const std::string output = PathUtil::Combine(streaming, PathUtil::VERSION);
    std::error_code ec;
    // Removing a file that does not exist sets no error, so ec reports only real failures.
    fs::remove(output + ".meta", ec);
    if (ec) return fail(error, "cannot delete " + output + ".meta: " + ec.message());

    std::vector<VersionFileInfo> files;
    if (!createFileVersionData(streaming, files, error)) return false;

    std::string why;
    VersionData version;
    version.files = std::move(files);
    version.scenes = sceneList;
    if (!writeReplacing(output, version.ToJson() + "\n", &why)) return fail(error, why);

    // The cache is saved after the output. If saving it fails, the next run starts from the old
    // numbers and reaches the same result: a changed file cached at version 3 becomes 4 both
    // times.
    localVersionData.files = localFileList;
    localVersionData.scenes = sceneList;
    fs::remove(localCacheVersionPath + ".meta", ec);
    if (ec) return fail(error, "cannot delete " + localCacheVersionPath + ".meta: " + ec.message());
    // An exception from logging or from building the text becomes the same false result as the
    // other failures.
    try {
        FileLog::__LOG_FILE("wrote the version file " + PathUtil::VERSION);
        if (!writeReplacing(localCacheVersionPath, localVersionData.ToJson() + "\n", &why))
            return fail(error, why);
        FileLog::__LOG_FILE("wrote the version cache file Cache/" + PathUtil::VERSION);
    } catch (const std::exception& e) {
        return fail(error, e.what());
    }
    return true;
}

bool GenerateVersionFile::createFileVersionData(const std::string& filePath,
                                                std::vector<VersionFileInfo>& fileDataList,
                                                std::string* error) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(filePath, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    // A failed step ends the loop with ec set, so an incomplete listing is reported here and not
    // used.
    if (ec) return fail(error, "cannot list " + filePath + ": " + ec.message());
    // Directory order is unspecified; sorting by name keeps the output in the same order from run
    // to run.
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename().string() < b.path().filename().string();
    });

    const std::string output = PathUtil::Combine(PathUtil::GetAssetBundleOutPath(""), PathUtil::VERSION);
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        const std::string full = PathUtil::Combine(filePath, name);
        if (entry.is_directory(ec)) {
            // Files of a subfolder are appended to the same list, at the place where the folder
            // sorts among its neighbours.
            if (!createFileVersionData(full, fileDataList, error)) return false;
            continue;
        }
        const std::string ext = extensionOf(name);
        // Extensions are compared with case, and a sceneConfig.json is left out in whichever
        // folder it lies.
        if (ext == ".meta" || ext == ".DS_Store" || ext == ".manifest" || name == kSceneConfig) continue;
        // The previous output stays until the new one replaces it; it never lists itself.
        if (samePath(full, output) || samePath(full, output + ".tmp")) continue;

        std::string why;
        auto bytes = readWhole(full, &why);
        if (!bytes) return fail(error, "the content file " + full + " cannot be read: " + why);

        const std::vector<std::string> parts = segments(full);
        // Stored paths begin at the first part named StreamingAssets, so they do not depend on
        // where the project lies.
        const auto marker = std::find(parts.begin(), parts.end(), kStreamingAssets);
        if (marker == parts.end())
            return fail(error, full + " is not below a folder named " + kStreamingAssets);
        const std::vector<std::string> rel(marker, parts.end());

        VersionFileInfo info;
        info.fileSize = static_cast<int64_t>(bytes->size());
        info.md5 = versionMd5Text(*bytes);
        info.path = joined(rel, 0);
        info.assetBundle = name;
        // The platform folder is the one right below StreamingAssets, never a name that merely holds
        // "Android".
        std::string platformFolder;
        // At least three parts are needed: the root, the platform folder and a name. With Android
        // as the platform folder, StreamingAssets/Android/a/x.ab gets the bundle name a/x.ab,
        // while StreamingAssets/x.ab keeps its whole path.
        if (rel.size() >= 3 && isPlatformFolder(rel[1])) {
            platformFolder = rel[1];
            info.bundleName = joined(rel, 2);
        } else {
            info.bundleName = info.path;
        }
        if (ext == ".ab" || ext == ".u3d") info.platform = platformFolder;

        // The pointer leads into localFileList and would not survive the list growing; it is used
        // only in the branch that adds nothing.
        if (VersionFileInfo* cached = findCacheFile(info)) {
            if (cached->md5 != info.md5) {
                // A file cached at version 3 goes to 4 when its checksum differs and stays at 3
                // when it does not.
                cached->fileVersion += 1;
                cached->md5 = info.md5;
            }
            info.fileVersion = cached->fileVersion;
            cached->platform = info.platform;
            cached->bundleName = info.bundleName;
        } else {
            localFileList.push_back(info);
        }
        fileDataList.push_back(std::move(info));
    }
    return true;
}

// Uses the same checksum text as the lists, so the results can be compared with their md5 fields.
// An unreadable file is logged and gives no value, while an empty one still has a checksum.
std::optional<std::string> GenerateVersionFile::getFileHash(const std::string& filePath) {
    std::string why;
    auto bytes = readWhole(filePath, &why);
    if (!bytes) {
        engine::Debug::LogError(why);
        return std::nullopt;
    }
    return versionMd5Text(*bytes);
}

// Searches from the end, so the latest of several entries with one path wins. The path includes
// the platform folder, so the same bundle is numbered separately for each platform.
VersionFileInfo* GenerateVersionFile::findCacheFile(const VersionFileInfo& abFile) {
    for (auto it = localFileList.rbegin(); it != localFileList.rend(); ++it)
        if (it->path == abFile.path) return &*it;
    return nullptr;
}
