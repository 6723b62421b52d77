#include "engine/PlayerPrefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Debug.h"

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

void load() {
    Store& s = store();
    if (s.loaded) return;
    s.loaded = true;
    s.values.clear();
    s.loadError.clear();
    std::string path = currentPath();
    std::ifstream in(path, std::ios::binary);
    if (!in) return;  // no file yet: an empty store
    std::stringstream buf;
    buf << in.rdbuf();
    try {
        auto j = nlohmann::json::parse(buf.str());
        if (!j.is_object()) throw std::runtime_error("top level is not an object");
        for (auto& [key, entry] : j.items()) {
            const auto& type = entry.at("type").get_ref<const std::string&>();
            const auto& v = entry.at("value");
            if (type == "int")
                s.values[key] = v.get<int>();
            else if (type == "float")
                s.values[key] = v.get<float>();
            else if (type == "string")
                s.values[key] = v.get<std::string>();
            else
                throw std::runtime_error("unknown type '" + type + "' for key '" + key + "'");
        }
    } catch (const std::exception& e) {
        s.values.clear();
        s.loadError = "preferences file " + path + " is corrupt (" + e.what() + ")";
        // Keep the damaged file aside rather than losing it, and start empty.
        std::error_code ec;
        fs::rename(path, path + ".corrupt", ec);
        s.loadError += ec ? "; it could not be moved aside" : "; moved aside to " + path + ".corrupt";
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

std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) { return getAs<std::string>(key, def); }
int PlayerPrefs::GetInt(const std::string& key, int def) { return getAs<int>(key, def); }
float PlayerPrefs::GetFloat(const std::string& key, float def) { return getAs<float>(key, def); }

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    load();
    store().values[key] = value;
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    load();
    store().values[key] = value;
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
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
    nlohmann::json j = nlohmann::json::object();
    for (auto& [key, v] : store().values) {
        if (auto* i = std::get_if<int>(&v))
            j[key] = {{"type", "int"}, {"value", *i}};
        else if (auto* f = std::get_if<float>(&v))
            j[key] = {{"type", "float"}, {"value", *f}};
        else
            j[key] = {{"type", "string"}, {"value", std::get<std::string>(v)}};
    }
    std::string text = j.dump(1);
    std::string path = currentPath();
    std::string tmp = path + ".tmp";
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Debug::LogError("cannot write preferences " + tmp + ": " + std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0600);  // an older file may have been made with other rights
    bool ok = true;
    for (size_t off = 0; ok && off < text.size();) {
        ssize_t n = ::write(fd, text.data() + off, text.size() - off);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) off += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        Debug::LogError("cannot write preferences " + path + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
    }
    return ok;
}

std::string PlayerPrefs::filePath() { return currentPath(); }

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
