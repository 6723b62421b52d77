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

void WriteOutRecord::markOwed(const std::string& folder) {
    if (!folder.empty()) engine::PlayerPrefs::SetInt(key(folder), 1);
}

bool WriteOutRecord::owed(const std::string& folder) {
    return engine::PlayerPrefs::GetInt(key(folder), 0) != 0;
}

void WriteOutRecord::settle(const std::string& folder) {
    if (!engine::PlayerPrefs::HasKey(key(folder))) return;
    engine::PlayerPrefs::DeleteKey(key(folder));
    engine::PlayerPrefs::Save();
}
