#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/LoadCallbacks.h"
#include "assets/VersionData.h"
#include "engine/Routine.h"

// The first-run install: once per content version, the copies embedded in the package are
// copied into the hot-update folder and each one's md5 is remembered as if it had been
// downloaded. Every copy is checked against the embedded version file (itself checked against
// its signature when a key is configured) before it is written; an install that failed in any
// part is not marked done, so the next start runs it again.
class InstallZipPackage {
public:
    InstallZipPackage();
    ~InstallZipPackage();
    InstallZipPackage(const InstallZipPackage&) = delete;
    InstallZipPackage& operator=(const InstallZipPackage&) = delete;

    // The copy routine, to be run as a per-frame routine by a behaviour.
    engine::Routine InstallFileToPackage();
    // Calls completeFunc(zipFile) once no copy routine runs any more (at once when none started).
    engine::Routine CheckState(LoadComplete completeFunc);
    bool IsDone() const { return isDone; }
    // Marks the embedded copies as current without copying them: the bundle fetcher copies each
    // one from the package when it is first needed.
    engine::Routine InitDefaultAsset();
    // The install for a package whose streaming-assets folder is a real folder, done at once.
    void Install_IOS_Package();

    // Copies the files of a real folder tree (".meta" and ".svn" files and ".svn" folders left
    // out), replacing existing ones; false (logged) when a file could not be copied.
    static bool SyncDirectory(const std::string& sourcePath, const std::string& destPath);
    // Remembers the md5 that the version file lists for the local copy `fileName`.
    void SetFileMd5(const std::string& fileName, const std::string& platfrom);
    // Appends every file below `path`, recursively, with "/" separators.
    static void GetFiles(const std::string& path, std::vector<std::string>& source);

    // Why the last install failed; empty when it did not.
    std::string failure() const;
    // Files written so far by the running or last install (the version file included); it grows
    // while a copy routine makes headway.
    int filesInstalled() const { return filesInstalled_; }
    // The files the embedded listing names that an install would copy (paths inside the embedded
    // folder, as "common/ui.ab"), read by the install's own rule; none when there is no listing
    // (`why` says so).
    static std::optional<std::vector<std::string>> listedFiles(std::string& why);

    std::string hotPath;
    VersionData vd;
    bool isDone = false;
    std::string zipFile;
    bool UpdateFlag = false;

private:
    struct State;
    class Running;
    struct ListedFile {
        std::string rel;     // the path inside the embedded folder
        std::string source;  // the embedded copy
        std::string dest;    // its place in the hot-update folder
    };

    // A listing line that names no file to copy: what it names, and why it is refused (empty for a
    // line that names no file of the embedded folder, which is skipped).
    struct Refusal {
        std::string name;
        std::string why;
    };

    // The embedded version file (with its signature when a key is configured) read into `text`,
    // checked and parsed into vd; none, or why it cannot be trusted.
    std::optional<std::string> readVersion(const std::string& embed, std::string& text);
    // The file a listing line names; none (with `refused` set) for a line that names none or whose
    // path would leave either folder.
    static std::optional<ListedFile> listedFile(const std::string& line, const std::string& embed,
                                                const std::string& dest, Refusal& refused);
    // The files the listing names and the lines refused; none when it cannot be read (`error` says why).
    static std::optional<std::vector<ListedFile>> parseListing(const std::string& embed,
                                                               const std::string& dest,
                                                               std::vector<Refusal>& refused,
                                                               std::string& error);
    // Reads every listed file (the version file's own text is already at hand) and installs it,
    // one a frame.
    engine::Routine copyListed(std::string embed, std::string dest, std::string versionText);
    // Starts an install unless the flag says this content version is installed (then done, logged).
    bool beginInstall(const std::string& version);
    // The files the listing names, each line's failure recorded; none when it cannot be read.
    std::optional<std::vector<ListedFile>> readListing(const std::string& embed, const std::string& dest);
    // Reads one listed file and installs it.
    void installListed(const ListedFile& file, const std::string& versionText);
    // Installs one fetched file: checked against the version file, written, then remembered.
    void installFile(const std::string& rel, const std::string& destPath, const std::string& bytes);
    void failCopy(const std::string& rel, const std::string& why);
    void fail(const std::string& why);
    // Ends an install: the flag stored only when nothing failed; the preferences saved.
    void finishInstall(const std::string& version);

    std::shared_ptr<State> state_;
    std::vector<std::string> failures_;
    int filesInstalled_ = 0;
};
