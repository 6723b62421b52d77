#pragma once

#include <string>

namespace engine {

// Persistent key/value preferences (strings, ints, floats) in one file in the
// persistent folder, readable by its owner only. Save writes a temp file and
// renames it over the old one, so a crash never leaves half a file; a corrupt
// file, or one above Settings::maxDataFileBytes, is reported, set aside and
// replaced by an empty store.
class PlayerPrefs {
public:
    static std::string GetString(const std::string& key, const std::string& def = "");
    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0);
    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes to disk; answers false (and logs) when the file cannot be written.
    static bool Save();

    // The file used; the store is read from it on first use after a change.
    static std::string filePath();
    static void setFilePath(std::string path);
    // What went wrong the last time the file was read (empty when it was fine).
    static std::string lastLoadError();
    // Forgets the in-memory store so the next access reads the file again (a restart).
    static void reload();
};

}  // namespace engine
