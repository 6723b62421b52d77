/*
 * Turns version and scene records into JSON text and back, and renders MD5 digests as text.
 * Writing builds ordered JSON through the toJson helpers; reading goes through parse, which hands
 * the root object to a lambda that fills the lists with arrayFrom and a per-record function. The
 * helpers report bad input by throwing, and parse turns those exceptions into an empty result with
 * an error text.
 */
#include "assets/VersionData.h"

#include <openssl/evp.h>

#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

using ojson = nlohmann::ordered_json;

// ordered_json keeps insertion order, so the order of these assignments is the order in the file.
// The key names must match those in fileFrom, or a written record would read back with defaults.
ojson toJson(const VersionFileInfo& f) {
    ojson j;
    j["assetBundle"] = f.assetBundle;
    j["path"] = f.path;
    j["fileSize"] = f.fileSize;
    j["md5"] = f.md5;
    j["scenePackage"] = f.scenePackage;
    j["fileVersion"] = f.fileVersion;
    j["platform"] = f.platform;
    j["bundleName"] = f.bundleName;
    return j;
}

ojson toJson(const VersionSceneInfo& s) {
    ojson j;
    j["sceneName"] = s.sceneName;
    j["folder"] = s.folder;
    j["path"] = s.path;
    return j;
}

ojson scenesJson(const std::vector<VersionSceneInfo>& scenes) {
    ojson a = ojson::array();
    for (auto& s : scenes)
        a.push_back(toJson(s));
    return a;
}

// A missing member keeps its default; a member of the wrong type is an error.
template <class T>
void read(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    // An explicit null counts as missing, so {"fileSize": null} leaves 0.
    if (it == j.end() || it->is_null()) return;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" is not a text");
    } else {
        // A number written with a fraction is refused even when it is whole: 12.0 parses as a
        // float, 12 does not.
        if (!it->is_number_integer() && !it->is_number_unsigned())
            throw std::runtime_error(std::string("\"") + key + "\" is not a whole number");
    }
    out = it->get<T>();
}

VersionSceneInfo sceneFrom(const nlohmann::json& j) {
    if (!j.is_object()) throw std::runtime_error("a scene record is not an object");
    VersionSceneInfo s;
    read(j, "sceneName", s.sceneName);
    read(j, "folder", s.folder);
    read(j, "path", s.path);
    return s;
}

VersionFileInfo fileFrom(const nlohmann::json& j) {
    if (!j.is_object()) throw std::runtime_error("a file record is not an object");
    VersionFileInfo f;
    read(j, "assetBundle", f.assetBundle);
    read(j, "path", f.path);
    read(j, "fileSize", f.fileSize);
    read(j, "md5", f.md5);
    read(j, "scenePackage", f.scenePackage);
    read(j, "fileVersion", f.fileVersion);
    read(j, "platform", f.platform);
    read(j, "bundleName", f.bundleName);
    return f;
}

template <class T, class F>
std::vector<T> arrayFrom(const nlohmann::json& root, const char* key, F each) {
    std::vector<T> out;
    auto it = root.find(key);
    // An absent or null list gives an empty vector, so the text {} is a valid version file without
    // entries.
    if (it == root.end() || it->is_null()) return out;
    if (!it->is_array()) throw std::runtime_error(std::string("\"") + key + "\" is not a list");
    for (auto& e : *it)
        out.push_back(each(e));
    return out;
}

// Fills a local record and returns it only when fill finishes, so a caller never gets a half-read
// one. On success `error` is left untouched.
template <class R, class F>
std::optional<R> parse(const std::string& text, std::string* error, F fill) {
    try {
        auto root = nlohmann::json::parse(text);
        if (!root.is_object()) throw std::runtime_error("the text is not a JSON object");
        R r;
        fill(root, r);
        return r;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace

std::string VersionData::ToJson() const {
    ojson j;
    // Created up front so that an empty list is written as [] and not as null.
    j["files"] = ojson::array();
    for (auto& f : files)
        j["files"].push_back(toJson(f));
    j["scenes"] = scenesJson(scenes);
    // Indent -1 gives the single line. The replace handler substitutes invalid UTF-8 in a name,
    // where the default handler would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<VersionData> VersionData::FromJson(const std::string& text, std::string* error) {
    return parse<VersionData>(text, error, [](const nlohmann::json& root, VersionData& v) {
        v.files = arrayFrom<VersionFileInfo>(root, "files", fileFrom);
        v.scenes = arrayFrom<VersionSceneInfo>(root, "scenes", sceneFrom);
    });
}

std::string VersionSceneJson::ToJson() const {
    ojson j;
    j["scenes"] = scenesJson(scenes);
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<VersionSceneJson> VersionSceneJson::FromJson(const std::string& text, std::string* error) {
    return parse<VersionSceneJson>(text, error, [](const nlohmann::json& root, VersionSceneJson& v) {
        v.scenes = arrayFrom<VersionSceneInfo>(root, "scenes", sceneFrom);
    });
}

std::string versionMd5Text(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr);
    // The length is passed along because a digest may contain zero bytes.
    return versionMd5TextOfDigest(std::string_view(reinterpret_cast<const char*>(digest), len));
}

std::string versionMd5TextOfDigest(std::string_view digest) {
    std::string out;
    char buf[4];
    // Unsigned, so that a byte such as 0xff prints as "ff" and is not sign-extended.
    for (unsigned char byte : digest) {
        // No zero padding: the bytes 0a ff become "aff", not "0aff". The text can therefore be
        // shorter than 32 characters and matches only md5 texts written the same way.
        std::snprintf(buf, sizeof buf, "%x", byte);
        out += buf;
    }
    return out;
}
