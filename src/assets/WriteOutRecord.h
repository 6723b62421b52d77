#pragma once

#include <string>

// What is still owed to the hot-update folder: a preference per folder ("LocalDB/", "LuaScript/",
// "ViedoAssets/<package>") set when its bundle is stored afresh or the first-run install starts,
// and deleted once that folder's files are written out (the tables and scripts by the boot, a
// machine's movies when it is entered). The mark sits in the same in-memory preferences as the
// bundle's md5, and is set first: whatever save keeps the md5 keeps the mark, so a run that dies
// before the write-out leaves the files owed to the next start.
class WriteOutRecord {
public:
    // The preference that holds the mark of a folder.
    static std::string key(const std::string& folder);
    // The folder a freshly stored bundle owes its files to ("localdb.ab" -> "LocalDB/",
    // "luascript.ab" -> "LuaScript/"); empty for any other bundle.
    static std::string folderOf(const std::string& assetBundle);
    // The movie folder of a machine package ("ViedoAssets/<package>").
    static std::string viedoFolder(const std::string& package);
    // The movie folder a freshly stored bundle owes its files to ("<package>/viedo.ab" ->
    // "ViedoAssets/<package>"); empty for any other bundle.
    static std::string viedoFolderOf(const std::string& bundleName);

    // Sets the mark (not saved: it goes to disk with the next save).
    static void markOwed(const std::string& folder);
    static bool owed(const std::string& folder);
    // Deletes the mark and saves the preferences: the folder's write-out succeeded.
    static void settle(const std::string& folder);
};
