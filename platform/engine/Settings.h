#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace engine {

// The app's settings: service addresses, keys and other values that an operator
// sets per deployment. Read from a JSON object file (load), overridden per key
// in memory (set); every read names its default.
class Settings {
public:
    static std::string get(const std::string& key, const std::string& def);
    static int getInt(const std::string& key, int def);
    static bool has(const std::string& key);
    static void set(const std::string& key, std::string value);
    static void erase(const std::string& key);
    static void clear();
    // The largest preferences or table file that is read; "MaxDataFileBytes", where zero or less
    // means the default.
    static constexpr std::uintmax_t kDefaultMaxDataFileBytes = 16u * 1024 * 1024;
    static std::uintmax_t maxDataFileBytes();
    // Merges a file's top-level string/number/bool values; answers an error text, or none.
    static std::optional<std::string> load(const std::string& path);

private:
    static std::map<std::string, std::string>& values();
};

}  // namespace engine
