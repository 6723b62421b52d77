/*
 * Keeps one preference per folder whose files still have to be written out. The folder helpers
 * turn a bundle into a folder name, and markOwed, owed and settle all reach the mark through key.
 */
#include "assets/WriteOutRecord.h"

#include "core/PathUtil.h"
#include "engine/PlayerPrefs.h"

std::string WriteOutRecord::key(const std::string& folder) {
    return "__WRITE_OUT_OWED__" + folder;
}

std::string WriteOutRecord::folderOf(const std::string& assetBundle) {
    if (assetBundle == "localdb.ab") return PathUtil::LOCALDB_DIRECTORY;
    if (assetBundle == "luascript.ab") return PathUtil::LUA_DIRECTORY;
    return {};
}

std::string WriteOutRecord::viedoFolder(const std::string& package) {
    return PathUtil::VIEDO_DIRECTORY + package;
}

std::string WriteOutRecord::viedoFolderOf(const std::string& bundleName) {
    const std::string file = "/viedo.ab";
    // "abc/viedo.ab" yields the package "abc"; the size test refuses a bare "/viedo.ab", whose
    // package would be empty.
    if (bundleName.size() <= file.size() || !bundleName.ends_with(file)) return {};
    return viedoFolder(bundleName.substr(0, bundleName.size() - file.size()));
}

void WriteOutRecord::markOwed(const std::string& folder) {
    // An empty folder is ignored, so the result of folderOf or viedoFolderOf can be passed on
    // unchecked.
    if (!folder.empty()) engine::PlayerPrefs::SetInt(key(folder), 1);
}

bool WriteOutRecord::owed(const std::string& folder) {
    return engine::PlayerPrefs::GetInt(key(folder), 0) != 0;
}

void WriteOutRecord::settle(const std::string& folder) {
    // Without a mark there is nothing to delete, which also spares a save.
    if (!engine::PlayerPrefs::HasKey(key(folder))) return;
    engine::PlayerPrefs::DeleteKey(key(folder));
    engine::PlayerPrefs::Save();
}
