/*
 * Installs the content embedded in the package, once per client version, in one of three ways:
 * file by file over many frames, by remembering md5 values only, or in one blocking pass. Each
 * starts with beginInstall, which resets the results or stops when the stored flag matches.
 * readVersion fills vd from the checked version file, readListing gives the files, and installFile
 * holds content files against vd before writing them. Problems gather in failures_, and
 * finishInstall stores the flag only if that list is empty. SyncDirectory and GetFiles are folder
 * helpers that stand apart from this path.
 */
#include "assets/InstallZipPackage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "assets/AssetBundleLoader.h"
#include "assets/ReplaceFile.h"
#include "assets/SystemUtil.h"
#include "assets/VersionSignature.h"
#include "assets/WriteOutRecord.h"
#include "core/AppConst.h"
#include "core/DataMonitor.h"
#include "core/PathUtil.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"

namespace fs = std::filesystem;
using engine::Debug;

namespace {

constexpr size_t kChunk = 4096;

// The trailing slash matters: listedFile searches listing lines for this text and takes what
// follows it as the relative path.
std::string embedName() {
    return PathUtil::ANDROID + "_embed/";
}
std::string embedFolder() {
    return PathUtil::Combine(engine::Application::streamingAssetsPath(), embedName());
}
std::string destFolder() {
    return PathUtil::Combine(PathUtil::Combine(PathUtil::GetHotUpdatePath(), PathUtil::STREAMINGASSETS),
                             PathUtil::ANDROID);
}
std::string signatureName() {
    return PathUtil::VERSION + VersionSignature::SIGNATURE_SUFFIX;
}

// A file of a real folder; false (with the reason) when it cannot be read.
bool readWhole(const std::string& path, std::string& bytes, std::string& error) {
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    if (!fs::is_regular_file(path, ec) || !in) {
        error = "Cannot read file: " + path;
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) {
        error = "Cannot read file: " + path;
        return false;
    }
    return true;
}

// The listing's lines up to the first empty one; a "\r" before the line end is not part of it.
std::vector<std::string> listingLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // For "a\b.ab\r\n\r\nc.ab" the result is "a/b.ab" alone: the second line is empty once its
        // "\r" is gone, and reading stops there.
        if (line.empty()) break;
        std::replace(line.begin(), line.end(), '\\', '/');
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

void sendFirstStart() {
    if (DataMonitor* monitor = DataMonitor::Instance())
        monitor->SendMonitor2Server(MonitorType::MT_FirstStart, {{"first_start", std::string("1")}}, true,
                                    true, true);
}

}  // namespace

// Held by the installer and by the frames of its routines, so it outlives the installer and a
// routine can still read alive after the object is destroyed.
struct InstallZipPackage::State {
    bool alive = true;
    int running = 0;  // install routines whose body has begun and not yet ended
};

// Counts a routine as running for as long as its frame lives: a routine that is stopped or whose
// host goes counts as ended, so CheckState never waits for good.
class InstallZipPackage::Running {
public:
    explicit Running(std::shared_ptr<State> state) : state_(std::move(state)) { ++state_->running; }
    ~Running() { --state_->running; }
    // A copy would add nothing but subtract once more: running would go from 1 to -1, and the wait
    // for 0 in CheckState would not end.
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    std::shared_ptr<State> state_;
};

InstallZipPackage::InstallZipPackage() : state_(std::make_shared<State>()) {}

InstallZipPackage::~InstallZipPackage() {
    state_->alive = false;
}

std::string InstallZipPackage::failure() const {
    std::string out;
    for (const std::string& f : failures_)
        out += (out.empty() ? "" : "; ") + f;
    return out;
}

engine::Routine InstallZipPackage::InstallFileToPackage() {
    // What is needed after a wait lives in the routine's own frame, because the installer may be
    // destroyed while the routine is suspended; members are touched again only once alive has been
    // read.
    const auto state = state_;
    const Running running(state);
    const std::string embed = embedFolder();
    const std::string dest = destFolder();
    const std::string version = SystemUtil::getClientVersion();
    if (!beginInstall(version)) {
        // A named wait: g++ 12 destroys a temporary of a co_await operand twice.
        engine::WaitUntil frame = engine::nextFrame();
        co_await frame;
        co_return;
    }

    // The version file first: every copy is checked against it, so nothing of it is trusted
    // before its signature checks out.
    std::string versionText;
    if (auto refused = readVersion(embed, versionText)) {
        fail(*refused);
    } else {
        engine::Routine copy = copyListed(embed, dest, versionText);
        co_await copy;
        if (!state->alive) co_return;
    }

    finishInstall(version);
    // The routine counts as running through this last frame, so CheckState goes on only after it.
    // Nothing of the installer is used afterwards, hence no look at alive.
    engine::WaitUntil frame = engine::nextFrame();
    co_await frame;
}

// The texts are taken by value: a reference parameter of a suspended routine could outlive what it
// refers to. An unreadable listing becomes an empty list here, its failure already recorded by
// readListing.
engine::Routine InstallZipPackage::copyListed(std::string embed, std::string dest, std::string versionText) {
    const auto state = state_;
    const std::vector<ListedFile> files = readListing(embed, dest).value_or(std::vector<ListedFile>{});
    for (const ListedFile& file : files) {
        installListed(file, versionText);
        // One file a frame, so a large package does not stall the loading screen.
        engine::WaitUntil frame = engine::nextFrame();
        co_await frame;
        if (!state->alive) co_return;
    }
}

// Compares the stored flag with the client version, so a new version installs again, while for the
// same one only isDone is set.
bool InstallZipPackage::beginInstall(const std::string& version) {
    if (engine::PlayerPrefs::GetString(AppConst::INSTALL_ZIP_FLAG) == version) {
        isDone = true;
        Debug::Log("the local asset package is already installed");
        return false;
    }
    UpdateFlag = true;
    // The copies replace the bundles the tables and scripts come from: both are owed a write-out.
    WriteOutRecord::markOwed(PathUtil::LOCALDB_DIRECTORY);
    WriteOutRecord::markOwed(PathUtil::LUA_DIRECTORY);
    // Results of an earlier run must not leak into this one: one old entry in failures_ would keep
    // finishInstall from storing the flag, and an old vd would be held against the new files.
    failures_.clear();
    filesInstalled_ = 0;
    vd = {};
    return true;
}

// Touches no member, so the install and the plain query in listedFiles read the listing by one
// rule. A refused line is collected and does not stop the others.
std::optional<std::vector<InstallZipPackage::ListedFile>> InstallZipPackage::parseListing(
    const std::string& embed, const std::string& dest, std::vector<Refusal>& refused, std::string& error) {
    std::string text;
    if (!readWhole(PathUtil::Combine(embed, PathUtil::EMBED_FILES_TXT), text, error)) return std::nullopt;
    std::vector<ListedFile> files;
    for (const std::string& line : listingLines(text)) {
        Refusal refusal;
        if (auto file = listedFile(line, embed, dest, refusal))
            files.push_back(std::move(*file));
        else
            refused.push_back(std::move(refusal));
    }
    return files;
}

std::optional<std::vector<InstallZipPackage::ListedFile>> InstallZipPackage::readListing(
    const std::string& embed, const std::string& dest) {
    std::vector<Refusal> refused;
    std::string error;
    auto files = parseListing(embed, dest, refused, error);
    if (!files) {
        fail("no local asset install package: " + error);
        return std::nullopt;
    }
    for (const Refusal& r : refused) {
        // An empty why marks a line about something else and only warns; any other refusal counts
        // as a failed copy and keeps the flag from being stored.
        if (r.why.empty())
            Debug::LogWarning(PathUtil::EMBED_FILES_TXT + ": the line \"" + r.name + "\" names no file of " +
                              embedName() + ", skipped");
        else
            failCopy(r.name, r.why);
    }
    // Without this a listing of nothing, or of skipped lines only, would pass as a complete
    // install and be flagged. Where a failure is recorded already, no second one is added.
    if (files->empty() && failures_.empty()) fail(PathUtil::EMBED_FILES_TXT + " names no embedded file");
    return files;
}

std::optional<std::vector<std::string>> InstallZipPackage::listedFiles(std::string& why) {
    std::vector<Refusal> refused;
    const auto files = parseListing(embedFolder(), destFolder(), refused, why);
    if (!files) return std::nullopt;
    std::vector<std::string> names;
    for (const ListedFile& file : *files)
        names.push_back(file.rel);
    return names;
}

void InstallZipPackage::installListed(const ListedFile& file, const std::string& versionText) {
    // The version file goes from the text that was checked, not from a second read of it.
    if (file.rel == PathUtil::VERSION) {
        installFile(file.rel, file.dest, versionText);
        return;
    }
    std::string bytes;
    std::string error;
    if (!readWhole(file.source, bytes, error))
        failCopy(file.rel, error);
    else
        installFile(file.rel, file.dest, bytes);
}

// The last occurrence of embedName() counts, so folders before it do not matter: for "out/"
// followed by embedName() and "common/ui.ab", at is 4 and rel is "common/ui.ab". A line without
// that name gets an empty why, which readListing treats as a line to skip and not as a failure.
std::optional<InstallZipPackage::ListedFile> InstallZipPackage::listedFile(const std::string& line,
                                                                           const std::string& embed,
                                                                           const std::string& dest,
                                                                           Refusal& refused) {
    const std::string name = embedName();
    const size_t at = line.rfind(name);
    if (at == std::string::npos) {
        refused = {line, ""};
        return std::nullopt;
    }
    const std::string rel = line.substr(at + name.size());
    if (rel.empty()) {
        refused = {line, "no file name"};
        return std::nullopt;
    }
    auto source = PathUtil::CombineInside(embed, rel);
    auto target = PathUtil::CombineInside(dest, rel);
    if (!source || !target) {
        refused = {rel, "refused: the path leaves the install folder"};
        return std::nullopt;
    }
    return ListedFile{rel, *source, *target};
}

// Fills vd only after reading, signature check and parsing have gone well; after a refusal vd
// stays the empty one from beginInstall, against which no content file passes. The text is handed
// back so that the very bytes checked here are the ones written.
std::optional<std::string> InstallZipPackage::readVersion(const std::string& embed, std::string& text) {
    // The embedded folder is a real folder here, read at once.
    std::string readError;
    if (!readWhole(PathUtil::Combine(embed, PathUtil::VERSION), text, readError)) text.clear();
    const std::string publicKey = VersionSignature::configuredPublicKey();
    std::string signature;
    std::string signatureError;
    if (readError.empty() && !publicKey.empty())
        readWhole(PathUtil::Combine(embed, signatureName()), signature, signatureError);
    if (!readError.empty()) return "no version file: " + readError;
    if (text.empty()) return "the version file is empty";
    if (auto refused = VersionSignature::check(text, publicKey, signature, signatureError,
                                               "the embedded " + PathUtil::VERSION))
        return "embedded " + PathUtil::VERSION + " refused: " + *refused;
    std::string why;
    auto parsed = VersionData::FromJson(text, &why);
    if (!parsed) return "embedded " + PathUtil::VERSION + " does not parse: " + why;
    vd = std::move(*parsed);
    return std::nullopt;
}

void InstallZipPackage::installFile(const std::string& rel, const std::string& destPath,
                                    const std::string& bytes) {
    // The version file and its signature go as they are: the signature is what vouches for them.
    const bool versionFile = rel == PathUtil::VERSION || rel == signatureName();
    const std::string key = PathUtil::Md5Key(destPath);
    if (!versionFile) {
        const std::string md5 = versionMd5Text(bytes);
        bool listed = false;
        // The loop does not stop at the first match: if a key is listed twice, both md5 values
        // must equal the file's. With entries A and B under one key, a file whose md5 is A is
        // still refused at B.
        for (const VersionFileInfo& item : vd.files) {
            if (item.path != key) continue;
            listed = true;
            if (item.md5 != md5) {
                failCopy(rel, "md5 " + md5 + " is not the version file's " + item.md5);
                return;
            }
        }
        if (!listed) {
            failCopy(rel, "the version file has no entry " + key);
            return;
        }
    }
    const fs::path folder = fs::path(destPath).parent_path();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            failCopy(rel, "cannot create " + folder.string() + ": " + ec.message());
            return;
        }
        Debug::Log("create direcotry:" + folder.string());
    }
    // Written only after the checks, so a file that fails them leaves an installed copy as it was.
    if (auto failed = replaceFile(destPath, bytes, kChunk)) {
        failCopy(rel, failed->kind + ":" + failed->message);
        return;
    }
    Debug::Log("install file : " + rel);
    ++filesInstalled_;
    if (versionFile) return;
    // Only now that the copy is in place.
    Debug::Log("save md5 file name:" + destPath);
    SetFileMd5(destPath, PathUtil::GetPlatformName());
}

void InstallZipPackage::failCopy(const std::string& rel, const std::string& why) {
    fail("install file failed: " + rel + ": " + why);
}

void InstallZipPackage::fail(const std::string& why) {
    failures_.push_back(why);
    Debug::LogError(why);
}

// isDone is set on failure too, so it means that the attempt has ended and not that it worked;
// failure() tells the two apart. Say three files are listed and the second fails its check:
// filesInstalled_ is 2, those two are in place, and the flag keeps its old value.
void InstallZipPackage::finishInstall(const std::string& version) {
    if (failures_.empty()) {
        engine::PlayerPrefs::SetString(AppConst::INSTALL_ZIP_FLAG, version);
        engine::PlayerPrefs::Save();
        isDone = true;
        sendFirstStart();
        return;
    }
    // The copies that did succeed keep their md5 (they match it); without the flag the next
    // start installs again.
    engine::PlayerPrefs::Save();
    isDone = true;
    Debug::LogError("the embedded content was not installed, it is installed again at the next start: " +
                    failure());
}

// The state and the bundle name are copied before the wait, so the callback still gets its value
// if the installer is destroyed meanwhile. An install whose body has not begun is not counted, so
// it has to be under way before this wait first looks.
engine::Routine InstallZipPackage::CheckState(LoadComplete completeFunc) {
    const auto state = state_;
    const std::string bundle = zipFile;
    // The boot's fetches start after this call: they must not race the copy.
    engine::WaitUntil ended{[state] { return state->running == 0; }};
    co_await ended;
    completeFunc(bundle);
}

// The body has no wait in it, so it is not suspended halfway and need not read alive. A single
// failure, even one refused listing line, means that no md5 is remembered.
engine::Routine InstallZipPackage::InitDefaultAsset() {
    const auto state = state_;
    const Running running(state);
    const std::string embed = embedFolder();
    const std::string dest = destFolder();
    const std::string version = SystemUtil::getClientVersion();
    if (!beginInstall(version)) co_return;
    AssetBundleLoader::WRITE_INIT_FILE_TO_HOTUPDATE = true;

    const auto files = readListing(embed, dest);
    if (!files) {
        finishInstall(version);
        co_return;
    }
    std::vector<std::string> paths;
    for (const ListedFile& file : *files)
        paths.push_back(file.dest);

    std::string versionText;
    if (auto refused = readVersion(embed, versionText)) fail(*refused);
    // Nothing is copied here: the bundle fetcher checks each embedded copy against its md5 when
    // it reads it.
    if (failures_.empty())
        for (auto it = paths.rbegin(); it != paths.rend(); ++it)
            SetFileMd5(*it, PathUtil::GetPlatformName());
    finishInstall(version);
}

void InstallZipPackage::Install_IOS_Package() {
    const std::string embed = embedFolder();
    const std::string dest = destFolder();
    const std::string version = SystemUtil::getClientVersion();
    if (!beginInstall(version)) return;
    std::error_code ec;
    // A missing embedded folder is no failure: isDone is set but the flag is not stored, so the
    // next start looks again.
    if (!fs::is_directory(embed, ec)) {
        isDone = true;
        Debug::Log("no local asset install package");
        return;
    }
    Debug::Log("=============install package srcpath:" + embed + "===================");

    std::string versionText;
    if (auto refused = readVersion(embed, versionText)) {
        fail(*refused);
        finishInstall(version);
        return;
    }
    // Each listed file on its own, checked before it is written, in place of a blind folder copy.
    if (const auto files = readListing(embed, dest))
        for (const ListedFile& file : *files)
            installListed(file, versionText);
    finishInstall(version);
}

// A missing source folder counts as success with nothing to do. A failed file does not stop the
// rest, and files in destPath without a counterpart in the source are left there.
bool InstallZipPackage::SyncDirectory(const std::string& sourcePath, const std::string& destPath) {
    std::error_code ec;
    if (!fs::is_directory(sourcePath, ec)) return true;
    fs::create_directories(destPath, ec);
    if (ec) {
        Debug::LogError("cannot create " + destPath + ": " + ec.message());
        return false;
    }
    bool ok = true;
    // The error_code forms do not throw; a listing error ends the loop and is reported after it.
    // typeError is separate, so a failed type query does not end the listing.
    for (fs::directory_iterator it(sourcePath, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string target = PathUtil::Combine(destPath, name);
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            // The recursion stands before "&& ok", since the other order would skip the folder
            // once a file had failed. A folder name with ".svn" anywhere in it is left out.
            if (name.find(".svn") == std::string::npos) ok = SyncDirectory(it->path().string(), target) && ok;
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (ext == ".meta" || ext == ".svn") continue;
        std::string bytes;
        std::string error;
        if (!readWhole(it->path().string(), bytes, error)) {
            Debug::LogError(error);
            ok = false;
        } else if (auto failed = replaceFile(target, bytes, kChunk)) {
            Debug::LogFormat("{0}:{1}", failed->kind, failed->message);
            ok = false;
        }
    }
    if (ec) {
        Debug::LogError("cannot list " + sourcePath + ": " + ec.message());
        ok = false;
    }
    return ok;
}

// Takes the md5 from vd and not from the file; a path without an entry stores nothing. Saving the
// preferences is left to finishInstall.
void InstallZipPackage::SetFileMd5(const std::string& fileName, const std::string& /*platfrom*/) {
    const std::string key = PathUtil::Md5Key(fileName);
    for (const VersionFileInfo& item : vd.files) {
        Debug::LogFormat("item path:{0}, save path:{1}", item.path, key);
        if (item.path == key) engine::PlayerPrefs::SetString(key, item.md5);
    }
}

// Files of a folder come before those of its subfolders, each group sorted, since a directory is
// listed in no set order: b, a and sub/c come out as a, b, sub/c.
void InstallZipPackage::GetFiles(const std::string& path, std::vector<std::string>& source) {
    std::error_code ec;
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        (it->is_directory(ec) ? folders : files).push_back(it->path());
    // A folder that could not be listed to its end adds nothing, neither its files nor its
    // subfolders; what was appended before stays.
    if (ec) {
        Debug::Log("get files path:" + path);
        return;
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const fs::path& file : files) {
        std::string full = file.string();
        std::replace(full.begin(), full.end(), '\\', '/');
        source.push_back(std::move(full));
    }
    for (const fs::path& folder : folders)
        GetFiles(folder.string(), source);
}
