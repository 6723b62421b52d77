#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

struct zip;  // libzip's archive handle

// Packing folders into zip archives and unpacking them. Entries are stored (never
// compressed), names are UTF-8, and a password means the traditional zip encryption.
class ZipUtility {
public:
    // The setting that holds the password of the downloaded archives.
    static inline const std::string ZIP_PASS_KEY = "ZIP_PASS";
    // The password of the downloaded archives (the archive builder reads the same setting).
    static std::string ZIP_PASS();
    static constexpr int DEFAULT_BYTE_LEN = 4096;

    // One entry as the callbacks see it: "/" separators, a folder's name ends in "/".
    struct ZipEntry {
        std::string Name;
        int64_t Size = 0;
        std::time_t DateTime = 0;
        bool IsDirectory() const { return !Name.empty() && Name.back() == '/'; }
        bool IsFile() const { return !Name.empty() && Name.back() != '/'; }
    };

    // An archive being written by Zip.
    struct ZipOutputStream {
        struct zip* archive = nullptr;
        std::string password;
    };

    class ZipCallback {
    public:
        virtual ~ZipCallback() = default;
        // False leaves the entry (a folder: with everything in it) out of the archive.
        virtual bool OnPreZip(const ZipEntry&) { return true; }
        virtual void OnPostZip(const ZipEntry&) {}
        virtual void OnFinished(bool) {}
    };

    // Unpacking runs on pool threads, so overrides must be safe to call from one.
    class UnzipCallback {
    public:
        virtual ~UnzipCallback() = default;
        virtual void setFileCount(int count) { fileCount_.store(count); }
        virtual int FileCount() const { return fileCount_.load(); }
        // False skips the entry.
        virtual bool OnPreUnzip(const ZipEntry&) { return true; }
        virtual void OnPostUnzip(const ZipEntry&) {}
        virtual void OnFinished(bool) {}

    private:
        std::atomic<int> fileCount_{0};
    };

    // Packs files and folders (a folder with its own name as the top entry) into a new archive at
    // _outputPathName. A failed pack leaves no archive there.
    static bool Zip(const std::vector<std::string>& _fileOrDirectoryArray, const std::string& _outputPathName,
                    const std::string& _password = "", ZipCallback* _zipCallback = nullptr);
    static bool ZipDirectory(const std::string& _path, const std::string& _parentRelPath,
                             ZipOutputStream& _zipOutputStream, ZipCallback* _zipCallback);
    static bool ZipFile(const std::string& _filePathName, const std::string& _parentRelPath,
                        ZipOutputStream& _zipOutputStream, ZipCallback* _zipCallback);

    // Unpacks into _outputPath. An entry whose name would lead out of it, a wrong password or
    // damaged data fail that entry (nothing is left at its place); the others are still unpacked.
    // The stream is read in place and must be able to seek.
    static bool UnzipFile(std::istream* _inputStream, const std::string& _outputPath,
                          const std::string& _password = "", UnzipCallback* _unzipCallback = nullptr);
    // The bytes must stay unchanged until the call returns.
    static bool UnzipFile(const std::string* _fileBytes, const std::string& _outputPath,
                          const std::string& _password = "", UnzipCallback* _unzipCallback = nullptr);
    static bool UnzipFile(const std::string& _filePathName, const std::string& _outputPath,
                          const std::string& _password = "", UnzipCallback* _unzipCallback = nullptr);

    // Where an entry goes below outputPath; none for a name that would lead out of it (rooted,
    // "..") or onto the folder itself.
    static std::optional<std::string> EntryTarget(const std::string& outputPath, const std::string& name);
    // Copies entry `index` to target in DEFAULT_BYTE_LEN chunks through "<target>.part", renamed
    // once the whole entry is read and checked; on failure nothing is left and `error` says why.
    // `onChunk` (may be empty) sees the count of every chunk.
    static bool CopyEntry(struct zip* archive, uint64_t index, const std::string& target, std::string& error,
                          const std::function<void(int64_t)>& onChunk = {});
};
