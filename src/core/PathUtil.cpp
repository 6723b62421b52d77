/*
 * Builds file and bundle locations by joining engine folders with fixed names, and copies
 * directory trees. The joins go through Combine, which also turns backslashes into "/";
 * CombineInside puts checks in front of it for parts that must not leave the base. Asking for a
 * bundle folder can also create it on disk.
 */
#include "core/PathUtil.h"

#include <algorithm>
#include <filesystem>

#include "core/AppConst.h"
#include "engine/Application.h"

namespace fs = std::filesystem;

std::string PathUtil::persistentDataPath() {
    return engine::Application::persistentDataPath();
}

// A second part that starts with a separator replaces the first instead of being appended: "a" and
// "b" give "a/b", "a" and "/b" give "/b".
std::string PathUtil::Combine(const std::string& args1, const std::string& args2) {
    std::string joined;
    if (args2.empty())
        joined = args1;
    else if (args2.front() == '/' || args2.front() == '\\' || args1.empty())
        joined = args2;
    else if (args1.back() == '/' || args1.back() == '\\')
        joined = args1 + args2;
    else
        joined = args1 + "/" + args2;
    std::replace(joined.begin(), joined.end(), '\\', '/');
    return joined;
}

std::optional<std::string> PathUtil::CombineInside(const std::string& base, const std::string& part) {
    if (part.empty()) return Combine(base, part);
    // Combine would drop the base for a rooted part, so such a part is refused before it gets
    // there.
    if (part.front() == '/' || part.front() == '\\') return std::nullopt;
    if (part.size() > 1 && part[1] == ':') return std::nullopt;  // a drive
    size_t start = 0;
    while (start <= part.size()) {
        size_t end = part.find_first_of("/\\", start);
        if (end == std::string::npos) end = part.size();
        // Whole segments are compared, split at both separators because Combine makes them the
        // same: "a/../b" is refused, "a/..b" passes.
        if (part.compare(start, end - start, "..") == 0 && end - start == 2) return std::nullopt;
        start = end + 1;
    }
    // C file calls stop at a NUL, so the path opened would be shorter than the one checked here.
    if (part.find('\0') != std::string::npos) return std::nullopt;
    return Combine(base, part);
}

// "/data/StreamingAssets/Android/x" gives "StreamingAssets/Android/x"; a path without that folder
// is its own key.
std::string PathUtil::Md5Key(const std::string& localPath) {
    const auto at = localPath.find(STREAMINGASSETS);
    return at == std::string::npos ? localPath : localPath.substr(at);
}

std::string PathUtil::GetHotUpdatePath() {
    return Combine(persistentDataPath(), HOT_UPDATE_DIRECTORY);
}

std::string PathUtil::GetAssetBundleOutPath(const std::string& platformName) {
    std::string path = Combine(engine::Application::streamingAssetsPath(), platformName);
    std::error_code ec;
    // Errors are swallowed: the path is returned even when the folder could not be created.
    if (!fs::exists(path, ec)) fs::create_directories(path, ec);
    return path;
}

bool PathUtil::isEditor() {
    return engine::Application::isEditor();
}

std::string PathUtil::GetLocalPath() {
    using engine::RuntimePlatform;
    switch (engine::Application::platform()) {
        case RuntimePlatform::Android:
            return "jar:file:///" + GetAssetBundleOutPath(ANDROID);
        case RuntimePlatform::WindowsEditor:
        case RuntimePlatform::OSXEditor:
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::OSXPlayer:
            // GetPlatformName returns ANDROID, so the editors and desktop players use the Android
            // folder too.
            return "file:///" + GetAssetBundleOutPath(GetPlatformName());
        default:
            return "file:///" + GetAssetBundleOutPath(IOS);
    }
}

std::string PathUtil::GetWWWPath() {
    std::string name = GetPlatformName();
    return name == WINDOWS || name == MACOS ? GetLocalPath() : AppConst::AssetAddress();
}

std::string PathUtil::RES_DIRECTOR() {
    return Combine(engine::Application::dataPath(), "Res");
}

bool PathUtil::CopyDirectory(const std::string& SourcePath, const std::string& DestinationPath,
                             bool overwriteexisting, std::ostream* fileListStream) {
    std::error_code ec;
    // A missing source counts as nothing to copy, not as a failure.
    if (!fs::is_directory(SourcePath, ec)) return true;
    fs::create_directories(DestinationPath, ec);
    if (ec) return false;
    for (const auto& entry : fs::directory_iterator(SourcePath, ec)) {
        std::string name = entry.path().filename().string();
        if (entry.is_directory()) {
            // Matches ".svn" anywhere in the folder name and skips the whole subtree.
            if (name.find(".svn") != std::string::npos) continue;
            if (!CopyDirectory(entry.path().string(), Combine(DestinationPath, name), overwriteexisting,
                               fileListStream))
                return false;
            continue;
        }
        std::string ext = entry.path().extension().string();
        if (ext == ".meta" || ext == ".svn" || ext == ".manifest") continue;
        std::string dest = Combine(DestinationPath, name);
        // A file kept this way is not written to the file list, which names only files copied by
        // this run.
        if (fs::exists(dest) && !overwriteexisting) continue;
        fs::copy_file(entry.path(), dest, fs::copy_options::overwrite_existing, ec);
        // Stops at the first failure; files copied before it stay in place.
        if (ec) return false;
        if (fileListStream) *fileListStream << dest << '\n';
    }
    // If the source could not be opened, the loop ran zero times and ec still holds that error.
    return !ec;
}
