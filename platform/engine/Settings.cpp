/*
 * Keeps all settings as text in one in-memory map, whether they come from a JSON file or from
 * set(). Typed reads parse that text on each call and fall back to a default when it is missing or
 * malformed. The last writer of a key wins, so overrides must come after load().
 */
#include "engine/Settings.h"

#include <charconv>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

namespace engine {

std::map<std::string, std::string>& Settings::values() {
    static std::map<std::string, std::string> v;
    return v;
}

std::string Settings::get(const std::string& key, const std::string& def) {
    auto it = values().find(key);
    return it == values().end() ? def : it->second;
}

int Settings::getInt(const std::string& key, int def) {
    auto it = values().find(key);
    if (it == values().end()) return def;
    try {
        size_t used = 0;
        int v = std::stoi(it->second, &used);
        // stoi stops at the first character it cannot use, so the whole text must be consumed:
        // "12px" gives def, not 12.
        return used == it->second.size() ? v : def;
    } catch (const std::exception&) {
        return def;
    }
}

std::uintmax_t Settings::maxDataFileBytes() {
    // Read as 64 bits: a bound may be above what an int holds.
    const std::string text = get("MaxDataFileBytes", "");
    std::uintmax_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Signs, spaces, trailing text, overflow and zero all lead to the default.
    const bool taken = ec == std::errc() && end == text.data() + text.size() && v > 0;
    return taken ? v : kDefaultMaxDataFileBytes;
}

bool Settings::has(const std::string& key) {
    return values().count(key) > 0;
}
void Settings::set(const std::string& key, std::string value) {
    values()[key] = std::move(value);
}
void Settings::erase(const std::string& key) {
    values().erase(key);
}
void Settings::clear() {
    values().clear();
}

std::optional<std::string> Settings::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return "cannot open settings file " + path;
    nlohmann::json j;
    try {
        in >> j;
    } catch (const std::exception& e) {
        return "settings file " + path + " is not valid JSON: " + e.what();
    }
    if (!j.is_object()) return "settings file " + path + " must hold an object";
    // The file is fully parsed by now, so a malformed one has changed no setting. Nulls, arrays
    // and nested objects match no branch and are skipped.
    for (auto& [k, v] : j.items()) {
        if (v.is_string())
            values()[k] = v.get<std::string>();
        else if (v.is_number_integer())
            values()[k] = std::to_string(v.get<long long>());
        else if (v.is_number() || v.is_boolean())
            values()[k] = v.dump();
    }
    return std::nullopt;
}

}  // namespace engine
