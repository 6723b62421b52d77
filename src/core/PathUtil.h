#pragma once

#include <optional>
#include <ostream>
#include <string>

// Every file location of the hot-update content is derived here, with "/" separators.
class PathUtil {
public:
    static inline const std::string IOS = "IOS";
    static inline const std::string ANDROID = "Android";
    static inline const std::string WINDOWS = "Windows";
    static inline const std::string MACOS = "MacOS";
    static inline const std::string HOT_UPDATE_DIRECTORY = "HotUpdate/";
    static inline const std::string VIEDO_DIRECTORY = "ViedoAssets/";
    static inline const std::string LOCALDB_DIRECTORY = "LocalDB/";
    static inline const std::string LUA_DIRECTORY = "LuaScript/";
    static inline const std::string IN_PACKAGE = "InPackageAsset/";
    static inline const std::string STREAMINGASSETS = "StreamingAssets/";
    static inline const std::string EMBED_FILES_TXT = "embed_files.txt";
    static inline const std::string VERSION = "a_version.json";

    static std::string persistentDataPath();
    static std::string Combine(const std::string& args1, const std::string& args2);
    // Combine for a part that comes from outside (a version-file path, an asset or zip
    // entry name): none when the part is rooted (a leading separator or a drive) or has a
    // ".." segment, so the result always stays below `base`. An empty part gives `base`.
    static std::optional<std::string> CombineInside(const std::string& base, const std::string& part);
    static std::string GetHotUpdatePath();
    // The md5 preference key of a local copy: its path from the first "StreamingAssets/" on (the
    // version file's `path` of the file).
    static std::string Md5Key(const std::string& localPath);
    static std::string GetPlatformName() { return ANDROID; }
    static std::string GetPlatKey() { return GetPlatformName() == WINDOWS ? "\\" : "/"; }
    static std::string GetAssetBundleOutPath(const std::string& platformName);
    static std::string GetLocalPath();
    static std::string PersistenDataPathHead() { return "file:///"; }
    static std::string AssertStreamingPathHead() { return "jar:file:///"; }
    static bool isEditor();
    static std::string GetWWWPath();
    static std::string RES_DIRECTOR();
    static bool CopyDirectory(const std::string& SourcePath, const std::string& DestinationPath,
                              bool overwriteexisting, std::ostream* fileListStream = nullptr);
};
