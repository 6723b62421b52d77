#include "engine/PlayerPrefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Settings.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
    std::string path;
    bool loaded = false;
    std::map<std::string, Value> values;
    std::string loadError;
};

Store& store() {
    static Store s;
    return s;
}

std::string currentPath() {
    Store& s = store();
    return s.path.empty() ? Application::persistentDataPath() + "/prefs.json" : s.path;
}

bool validUtf8(const std::string& s) {
    try {
        (void)nlohmann::json(s).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

std::string toHex(const std::string& s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string fromHex(const std::string& h) {
    if (h.size() % 2) throw std::runtime_error("odd hex length");
    auto nib = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        throw std::runtime_error("bad hex digit");
    };
    std::string out;
    for (size_t i = 0; i < h.size(); i += 2)
        out += static_cast<char>(nib(h[i]) * 16 + nib(h[i + 1]));
    return out;
}

Value readEntry(const std::string& key, const nlohmann::json& entry) {
    const auto& type = entry.at("type").get_ref<const std::string&>();
    const auto& v = entry.at("value");
    if (type == "int") return v.get<int>();
    if (type == "float") return v.get<float>();
    if (type == "string") return v.get<std::string>();
    if (type == "bytes") return fromHex(v.get<std::string>());
    throw std::runtime_error("unknown type for key '" + key + "'");
}

// What went wrong and where, never the text around it: the file holds the login token.
std::string describeParseError(const std::exception& e) {
    const auto* pe = dynamic_cast<const nlohmann::json::parse_error*>(&e);
    if (pe == nullptr) {
        // Other parser errors (a number out of range) quote the text too: their kind only.
        if (const auto* je = dynamic_cast<const nlohmann::json::exception*>(&e)) {
            return "JSON error " + std::to_string(je->id);
        }
        return e.what();
    }
    std::string what = pe->what();
    if (auto cut = what.find("; last read"); cut != std::string::npos) what.erase(cut);
    if (auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    if (auto dash = what.find(" - "); dash != std::string::npos) what = what.substr(dash + 3);
    return what + " at byte " + std::to_string(pe->byte);
}

// Writes `text` to `path` through a temp file, readable by the owner only (an older file may
// have been made with other rights). On failure nothing is left behind and errno tells why.
bool writeOwnerOnly(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::fchmod(fd, 0600);
    bool ok = true;
    for (size_t off = 0; ok && off < text.size();) {
        ssize_t n = ::write(fd, text.data() + off, text.size() - off);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) off += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        const int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
    }
    return ok;
}

// One aside copy, replaced by the next one and readable by the owner only, like the file itself.
// Adds what became of it to `log`.
bool keepAside(const std::string& path, const std::string& text, std::string& log) {
    const std::string aside = path + ".corrupt";
    const bool replaces = fs::exists(aside);
    if (!writeOwnerOnly(aside, text)) {
        log += "; no copy could be kept (" + std::string(std::strerror(errno)) + ")";
        return false;
    }
    log += "; a copy is kept as " + aside + ", readable by the owner only" +
           (replaces ? ", in place of the earlier copy" : "");
    return true;
}

// A file too large to read is moved, not copied, to the one aside copy. Adds what became of it
// to `log`; on failure the file is where it was.
bool moveAside(const std::string& path, std::string& log) {
    const std::string aside = path + ".corrupt";
    const bool replaces = fs::exists(aside);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        log += "; it could not be set aside (" + std::string(std::strerror(errno)) +
               "), so it is left in place and not saved over";
        return false;
    }
    const bool ownerOnly = ::chmod(aside.c_str(), 0600) == 0;
    log += "; it is kept as " + aside + (ownerOnly ? ", readable by the owner only" : "") +
           (replaces ? ", in place of the earlier copy" : "");
    return true;
}

void load() {
    Store& s = store();
    if (s.loaded) return;
    s.values.clear();
    s.loadError.clear();
    std::string path = currentPath();
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) {
        s.loaded = true;  // no file yet: an empty store
        return;
    }
    std::string text;
    bool readable = !ec && fs::is_regular_file(st);
    const std::uintmax_t size = readable ? fs::file_size(path, ec) : 0;
    readable = readable && !ec;
    if (const std::uintmax_t bound = Settings::maxDataFileBytes(); readable && size > bound) {
        s.loadError = "preferences file " + path + " is too large to read (" + std::to_string(size) +
                      " bytes, the bound is " + std::to_string(bound) + ", setting MaxDataFileBytes)";
        // Set aside, the store starts empty; when it cannot be, stay unloaded like an unreadable file.
        s.loaded = moveAside(path, s.loadError);
        Debug::LogError(s.loadError);
        return;
    }
    if (readable) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buf;
        if (in) buf << in.rdbuf();
        readable = in.good() || in.eof();
        text = buf.str();
    }
    if (!readable) {
        // Unreadable is not empty: stay unloaded (retried on the next access) so a
        // save cannot replace the real file with an empty one.
        s.loadError = "cannot read preferences " + path;
        Debug::LogError(s.loadError);
        return;
    }
    s.loaded = true;
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
        if (!j.is_object()) throw std::runtime_error("top level is not an object");
    } catch (const std::exception& e) {
        s.loadError = "preferences file " + path + " is corrupt (" + describeParseError(e) + ")";
        // Keep the damaged file aside rather than losing it, and start empty.
        if (keepAside(path, text, s.loadError)) ::unlink(path.c_str());
        Debug::LogError(s.loadError);
        return;
    }
    std::vector<std::string> bad;
    for (auto& [key, entry] : j.items()) {
        try {
            s.values[key] = readEntry(key, entry);
        } catch (const std::exception& e) {
            bad.push_back(key + " (" + e.what() + ")");
        }
    }
    if (!bad.empty()) {
        // The readable entries stay; a copy of the file keeps the rest.
        s.loadError = "preferences file " + path + " is corrupt in " + std::to_string(bad.size()) +
                      " entries, first " + bad.front();
        keepAside(path, text, s.loadError);
        Debug::LogError(s.loadError);
    }
}

template <class T>
T getAs(const std::string& key, T def) {
    load();
    auto it = store().values.find(key);
    if (it == store().values.end()) return def;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return def;
}

}  // namespace

std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
    return getAs<std::string>(key, def);
}
int PlayerPrefs::GetInt(const std::string& key, int def) {
    return getAs<int>(key, def);
}
float PlayerPrefs::GetFloat(const std::string& key, float def) {
    return getAs<float>(key, def);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    load();
    store().values[key] = value;
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    load();
    store().values[key] = value;
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        Debug::LogError("preference " + key + " refused: not a finite number");
        return;
    }
    load();
    store().values[key] = value;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    load();
    return store().values.count(key) > 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    load();
    store().values.erase(key);
}

void PlayerPrefs::DeleteAll() {
    load();
    store().values.clear();
}

bool PlayerPrefs::Save() {
    load();
    if (!store().loaded) return false;  // the file could not be read: do not replace it
    nlohmann::json j = nlohmann::json::object();
    for (auto& [key, v] : store().values) {
        if (auto* i = std::get_if<int>(&v))
            j[key] = {{"type", "int"}, {"value", *i}};
        else if (auto* f = std::get_if<float>(&v))
            j[key] = {{"type", "float"}, {"value", *f}};
        else if (const auto& text = std::get<std::string>(v); validUtf8(text) && validUtf8(key))
            j[key] = {{"type", "string"}, {"value", text}};
        else if (validUtf8(key))
            j[key] = {{"type", "bytes"}, {"value", toHex(text)}};  // JSON holds only UTF-8 text
        else
            Debug::LogError("preference with a key that is not UTF-8 text is not saved");
    }
    std::string text = j.dump(1);
    std::string path = currentPath();
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (!writeOwnerOnly(path, text)) {
        Debug::LogError("cannot write preferences " + path + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

std::string PlayerPrefs::filePath() {
    return currentPath();
}

void PlayerPrefs::setFilePath(std::string path) {
    store().path = std::move(path);
    reload();
}

void PlayerPrefs::reload() {
    store().loaded = false;
    store().values.clear();
}

std::string PlayerPrefs::lastLoadError() {
    load();
    return store().loadError;
}

}  // namespace engine
