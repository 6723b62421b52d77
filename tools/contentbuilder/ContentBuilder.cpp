/*
 * Packs a content folder into asset bundles and lays out two results: a host root to serve them
 * from and a folder to carry inside the app package. build first plans the bundles and checks
 * their dependencies, then writes them into a work folder, where the version file is generated
 * and, given a key, signed. Both results are staged beside their targets and swapped in at the
 * very end, so an error before that leaves the old ones in place. Helpers report trouble by
 * throwing; build turns that into false and an error text.
 */
#include "contentbuilder/ContentBuilder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "assets/GenerateVersionFile.h"
#include "assets/VersionData.h"
#include "assets/VersionSignature.h"
#include "core/AppConst.h"
#include "core/PathUtil.h"
#include "engine/Application.h"
#include "engine/AssetBundleManifest.h"
#include "engine/AssetBundleWriter.h"
#include "engine/TextCase.h"
#include "engine/Texture2D.h"

namespace fs = std::filesystem;

namespace {

// Inside the builder a failure is thrown; build() turns it into its error text.
struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Marked as not returning, so functions with a result can end in a call to it.
[[noreturn]] void raise(const std::string& why) {
    throw BuildError(why);
}

const std::string kBuiltin = "builtin";
const std::string kEmbedList = "embed.json";
const std::string kBundleJson = "bundle.json";
const std::string kEmbedFolder = PathUtil::ANDROID + "_embed";

// Reads in binary, so no newline is changed and sizes and hashes match the file. An empty file
// gives an empty string, not an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) raise("cannot read " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) raise("cannot read " + path.string());
    return std::move(bytes).str();
}

// Creates missing parent folders and replaces an existing file. The stream is closed before it is
// checked, because a full disk may only show when the last buffered bytes are flushed.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) raise("cannot write " + path.string());
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

using engine::lowerAscii;

// From the last "." on, lower-cased.
std::string extensionOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : lowerAscii(name.substr(dot));
}

std::string stemOf(const std::string& name) {
    // Only the last extension goes: "hero.atlas.json" becomes "hero.atlas". A name without a dot
    // is returned whole. Compound suffixes are therefore cut off by length elsewhere.
    return name.substr(0, name.rfind('.'));
}

// Expects the lower-cased result of extensionOf.
bool isPicture(const std::string& ext) {
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// Asset lookups lower-case group and folder names, so the folders must already be lower-case.
void checkFolderName(const std::string& name, const fs::path& where) {
    const bool ok = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (!ok) raise(where.string() + ": a group or bundle folder is named with a-z, 0-9, '_' and '-' only");
}

// A folder's entries in name order, hidden ones left out, so every build lists them alike.
std::vector<fs::directory_entry> sortedEntries(const fs::path& dir) {
    std::vector<fs::directory_entry> entries;
    // With start position 0, rfind can only match a leading dot, so ".cache" is skipped and
    // "a.txt" is kept.
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind('.', 0) != 0) entries.push_back(e);
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename().string() < b.path().filename().string();
    });
    return entries;
}

fs::path folderPath(const std::string& path) {
    // A path given as "out/" has an empty last part after normalising. Dropping it matters for
    // besides, which appends to the path: "out" becomes "out.tmp" next to the folder, while "out/"
    // would become "out/.tmp" inside it.
    fs::path p = fs::absolute(fs::path(path)).lexically_normal();
    if (p.filename().empty()) p = p.parent_path();
    return p;
}

// The caller makes sure that four bytes are there. Going through uint8_t keeps bytes from 80 up
// from being sign-extended into the higher ones.
uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

using Size = engine::PictureSize;

// Takes an extension that isPicture accepted; anything but ".png" is read as JPEG.
Size pictureSize(const std::string& bytes, const std::string& ext, const std::string& where) {
    auto size = ext == ".png" ? engine::Texture2D::pngSize(bytes) : engine::Texture2D::jpegSize(bytes);
    if (!size)
        raise(where + ": not a " + (ext == ".png" ? std::string("PNG") : std::string("JPEG")) +
              " picture with a readable size");
    return *size;
}

struct AudioFacts {
    float length = 0;
    int frequency = 0;
};

// Length and rate from a RIFF/WAVE file's "fmt " and "data" chunks.
std::optional<AudioFacts> wavFacts(const std::string& b) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return std::nullopt;
    uint32_t rate = 0, byteRate = 0;
    // Optional, so that a data chunk of 0 bytes, a sound of length 0, differs from a file that has
    // none.
    std::optional<uint64_t> dataBytes;
    size_t i = 12;
    // The walk ends at the first data chunk, so the format chunk has to come before it; otherwise
    // the rates stay 0 and the file is refused. Chunks with other names are stepped over.
    while (i + 8 <= b.size() && !dataBytes) {
        const std::string id = b.substr(i, 4);
        const uint64_t size = le32(b, i + 4);
        const size_t body = i + 8;
        if (id == "fmt ") {
            // The rates lie 4 and 8 bytes into the format chunk, so its 16 basic bytes must be
            // present before they are read.
            if (size < 16 || body + 16 > b.size()) return std::nullopt;
            rate = le32(b, body + 4);
            byteRate = le32(b, body + 8);
        } else if (id == "data") {
            // A chunk may claim more than the file holds; only the bytes that are there count
            // towards the length.
            dataBytes = std::min<uint64_t>(size, b.size() - body);
        }
        // RIFF chunks are padded to an even size: a chunk of 3 bytes moves the position by 8 + 4.
        i = body + size + (size & 1);
    }
    if (rate == 0 || byteRate == 0 || !dataBytes || rate > INT_MAX) return std::nullopt;
    // Seconds are data bytes over bytes per second: 176400 bytes at 88200 per second give 2.0. The
    // check above keeps the divisor from being 0 and the rate within int.
    return AudioFacts{float(double(*dataBytes) / byteRate), int(rate)};
}

// Library errors are rethrown with the file's name in front. The error for a value that is no
// object is of another type, so the catch below lets it through unchanged.
nlohmann::json parseJson(const std::string& text, const std::string& where) {
    try {
        nlohmann::json j = nlohmann::json::parse(text);
        if (!j.is_object()) raise(where + ": not a JSON object");
        return j;
    } catch (const nlohmann::json::exception& e) {
        raise(where + ": " + e.what());
    }
}

double number(const nlohmann::json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) raise(where + ": \"" + key + "\" must be a number");
    return it->get<double>();
}

// One bundle to build. bundleName has the form "group/folder.ab", and dependencies hold names of
// the same form, as they are looked up by it.
struct BundlePlan {
    std::string group, folder, bundleName;
    fs::path dir;
    std::vector<std::string> dependencies;
};

std::vector<std::string> readDependencies(const fs::path& file) {
    const std::string where = file.string();
    nlohmann::json j = parseJson(readFile(file), where);
    std::vector<std::string> deps;
    // A misspelt field would otherwise go unnoticed and leave the bundle without its dependencies,
    // so anything else stops the build. A file without the field is fine and means no
    // dependencies.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "dependencies") raise(where + ": unknown field \"" + it.key() + "\"");
    auto list = j.find("dependencies");
    if (list == j.end()) return deps;
    if (!list->is_array()) raise(where + ": \"dependencies\" must be a list of bundle names");
    for (const nlohmann::json& d : *list) {
        if (!d.is_string()) raise(where + ": \"dependencies\" must be a list of bundle names");
        std::string name = d.get<std::string>();
        // A name listed twice is kept once, at its first place.
        if (std::find(deps.begin(), deps.end(), name) == deps.end()) deps.push_back(std::move(name));
    }
    return deps;
}

// Expects exactly two folder levels. Files directly in the content folder are passed over, since
// settings such as the embed list live there, and so is the builtin folder; a loose file inside a
// group is an error.
std::vector<BundlePlan> scanContent(const fs::path& content) {
    std::vector<BundlePlan> plans;
    for (const fs::directory_entry& group : sortedEntries(content)) {
        const std::string groupName = group.path().filename().string();
        if (!group.is_directory() || groupName == kBuiltin) continue;
        checkFolderName(groupName, group.path());
        for (const fs::directory_entry& folder : sortedEntries(group.path())) {
            if (!folder.is_directory())
                raise(folder.path().string() + ": a group holds only folders, one per bundle");
            BundlePlan plan;
            plan.group = groupName;
            plan.folder = folder.path().filename().string();
            checkFolderName(plan.folder, folder.path());
            plan.bundleName = plan.group + "/" + plan.folder + ".ab";
            plan.dir = folder.path();
            if (fs::exists(plan.dir / kBundleJson))
                plan.dependencies = readDependencies(plan.dir / kBundleJson);
            plans.push_back(std::move(plan));
        }
    }
    if (plans.empty()) raise(content.string() + " holds no bundle folders (<group>/<folder>/)");
    return plans;
}

// Checks first that every dependency exists, then that none leads back to itself. The order
// matters: the walk looks names up with at, which would throw a bare library error for a missing
// one.
void checkDependencies(const std::vector<BundlePlan>& plans) {
    std::map<std::string, const BundlePlan*> byName;
    for (const BundlePlan& p : plans)
        byName[p.bundleName] = &p;
    for (const BundlePlan& p : plans)
        for (const std::string& dep : p.dependencies)
            if (!byName.count(dep))
                raise(p.bundleName + " depends on " + dep + ", which is no bundle of the content (see " +
                      (p.dir / kBundleJson).string() + ")");

    // A depth-first walk. Meeting a bundle that is still on the current path means a cycle: if a
    // needs b and b needs a, the path is a, b when a comes up again, and the message reads "a -> b
    // -> a". A bundle that needs itself is caught the same way.
    std::map<std::string, int> state;  // 1: on the path being walked, 2: done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& name) {
        // An unseen name starts at 0, since the map creates its entry here. Finished bundles are
        // not walked again, however many others share them.
        if (state[name] == 2) return;
        if (state[name] == 1) {
            std::string cycle;
            for (auto it = std::find(path.begin(), path.end(), name); it != path.end(); ++it)
                cycle += *it + " -> ";
            raise("the bundles depend on each other in a cycle: " + cycle + name);
        }
        state[name] = 1;
        path.push_back(name);
        for (const std::string& dep : byName.at(name)->dependencies)
            visit(dep);
        path.pop_back();
        state[name] = 2;
    };
    for (const BundlePlan& p : plans)
        visit(p.bundleName);
}

// The long suffix marks a template in any folder; plain .json counts only in prefab folders and
// otherwise falls through to raw bytes.
bool isTemplateFile(const BundlePlan& plan, const std::string& name) {
    if (endsWith(lowerAscii(name), ".template.json")) return true;
    return extensionOf(name) == ".json" && (plan.folder == "prefab" || endsWith(plan.folder, "_prefab"));
}

std::string templateName(const std::string& name) {
    // 14 is the length of ".template.json", so "door.template.json" becomes "door", where stemOf
    // alone would leave "door.template".
    return endsWith(lowerAscii(name), ".template.json") ? name.substr(0, name.size() - 14) : stemOf(name);
}

// Works in three passes over the sorted names. Sidecars are matched to their files, then UI
// packages claim their pictures, and last every file not in consumed is added to the bundle by
// kind. The first two passes must finish before the third, or claimed files would also be added as
// assets of their own.
std::string makeBundle(const BundlePlan& plan) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : sortedEntries(plan.dir)) {
        if (e.is_directory())
            raise(e.path().string() + ": a bundle folder holds files only (asset names have no folders)");
        names.push_back(e.path().filename().string());
    }
    const std::set<std::string> present(names.begin(), names.end());
    auto where = [&](const std::string& name) { return (plan.dir / name).string(); };
    // The dependency list steers the build and never becomes an asset.
    std::set<std::string> consumed = {kBundleJson};

    // Sidecars describe the file beside them; they are no assets of their own.
    std::map<std::string, std::string> atlasOf, audioOf;
    // Finds the one file a sidecar describes: "hero.atlas.json" looks for a fitting file with the
    // stem "hero". With both hero.png and hero.jpg there the match is unclear and the build stops.
    // The sidecar is marked as consumed, and the found name becomes the key under which the last
    // pass looks it up.
    auto sidecarBase = [&](const std::string& name, const char* suffix, auto fits) {
        const std::string base = name.substr(0, name.size() - std::string_view(suffix).size());
        std::vector<std::string> found;
        for (const std::string& n : names)
            if (n != name && stemOf(n) == base && fits(n)) found.push_back(n);
        if (found.size() != 1)
            raise(where(name) + ": needs exactly one file named " + base + ".<extension> beside it (found " +
                  std::to_string(found.size()) + ")");
        consumed.insert(name);
        return found.front();
    };
    for (const std::string& name : names) {
        const std::string low = lowerAscii(name);
        if (endsWith(low, ".atlas.json")) {
            atlasOf[sidecarBase(name, ".atlas.json",
                                [](const std::string& n) { return isPicture(extensionOf(n)); })] = name;
        } else if (endsWith(low, ".audio.json")) {
            // Any extension will do here, because length and rate come from the sidecar and the
            // sound itself need not be understood.
            audioOf[sidecarBase(name, ".audio.json", [](const std::string& n) {
                const std::string l = lowerAscii(n);
                return !endsWith(l, ".atlas.json") && !endsWith(l, ".audio.json");
            })] = name;
        }
    }

    // UI packages take the pictures their images name.
    std::map<std::string, std::vector<std::string>> packagePictures;
    for (const std::string& name : names) {
        if (consumed.count(name) || extensionOf(name) != ".xml" || plan.folder == "localdb") continue;
        pugi::xml_document doc;
        const std::string text = readFile(plan.dir / name);
        const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
        const bool package = parsed && std::string_view(doc.document_element().name()) == "package";
        if (!package) {
            // In a ui folder an XML file has to be a package. Elsewhere one that is not, or does
            // not even parse, is left for the last pass, which stores it as it is.
            if (plan.folder == "ui")
                raise(where(name) + ": not a UI package (" +
                      (parsed ? "no <package> element" : parsed.description()) + ")");
            continue;
        }
        // This creates the entry even if no picture is found. The last pass recognises a package
        // by that entry, so one without pictures is still added as a package.
        std::vector<std::string>& pictures = packagePictures[name];
        for (const pugi::xpath_node& image : doc.select_nodes("//image[@file]")) {
            const std::string file = image.node().attribute("file").value();
            // Names that are no picture in this folder are passed over without an error.
            if (!present.count(file) || !isPicture(extensionOf(file))) continue;
            if (std::find(pictures.begin(), pictures.end(), file) == pictures.end()) pictures.push_back(file);
            // Consumed pictures travel inside the package and do not appear as textures. If two
            // packages name the same picture, each gets its own copy.
            consumed.insert(file);
        }
    }

    engine::AssetBundleWriter writer(plan.bundleName);
    // The first matching branch wins, so the order counts: the folder rules for localdb and
    // luascript come before the rest, and a sound with a sidecar comes before the .wav branch, so
    // the sidecar's figures replace those in the file.
    for (const std::string& name : names) {
        if (consumed.count(name)) continue;
        const std::string ext = extensionOf(name);
        std::string bytes = readFile(plan.dir / name);
        if (plan.folder == "localdb" && ext == ".xml") {
            writer.addText(stemOf(name), std::move(bytes));
        } else if (plan.folder == "luascript" && ext == ".lua") {
            // Scripts keep their extension in the asset name, unlike the texts added by stem.
            writer.addText(name, std::move(bytes));
        } else if (packagePictures.count(name)) {
            std::vector<engine::AssetBundleWriter::PackagePicture> atlases;
            for (const std::string& file : packagePictures[name]) {
                std::string picture = readFile(plan.dir / file);
                const Size size = pictureSize(picture, extensionOf(file), where(file));
                atlases.push_back({file, size.width, size.height, std::move(picture)});
            }
            writer.addUIPackage(stemOf(name), std::move(bytes), std::move(atlases));
        } else if (audioOf.count(name)) {
            const std::string sidecar = audioOf[name];
            const nlohmann::json facts = parseJson(readFile(plan.dir / sidecar), where(sidecar));
            const double length = number(facts, "length", where(sidecar));
            const double frequency = number(facts, "frequency", where(sidecar));
            // The upper limit keeps the conversion to int below within range.
            if (length < 0 || frequency <= 0 || frequency > INT_MAX)
                raise(where(sidecar) + ": \"length\" must be 0 or more and \"frequency\" above 0");
            writer.addAudio(stemOf(name), float(length), int(frequency), std::move(bytes));
        } else if (isPicture(ext)) {
            const Size size = pictureSize(bytes, ext, where(name));
            if (!atlasOf.count(name)) {
                writer.addTexture(stemOf(name), size.width, size.height, std::move(bytes));
                continue;
            }
            const std::string sidecar = atlasOf[name];
            const nlohmann::json atlas = parseJson(readFile(plan.dir / sidecar), where(sidecar));
            auto list = atlas.find("sprites");
            if (list == atlas.end() || !list->is_array())
                raise(where(sidecar) + ": \"sprites\" must be a list");
            std::vector<engine::AssetBundleWriter::SpriteRect> sprites;
            for (const nlohmann::json& s : *list) {
                if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
                    raise(where(sidecar) + ": every sprite has a \"name\"");
                engine::AssetBundleWriter::SpriteRect sprite;
                sprite.name = s["name"].get<std::string>();
                const std::string at = where(sidecar) + ": sprite " + sprite.name;
                sprite.rect = {float(number(s, "x", at)), float(number(s, "y", at)),
                               float(number(s, "width", at)), float(number(s, "height", at))};
                const engine::PixelRect& r = sprite.rect;
                // A sprite may touch the edge: x 32 with width 32 fits a picture 64 wide. Empty
                // rectangles are refused.
                if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > size.width ||
                    r.y + r.height > size.height)
                    raise(at + " lies outside the " + std::to_string(size.width) + "x" +
                          std::to_string(size.height) + " picture");
                sprites.push_back(std::move(sprite));
            }
            writer.addAtlas(stemOf(name), size.width, size.height, std::move(bytes), std::move(sprites));
        } else if (isTemplateFile(plan, name)) {
            // Parsed only to catch broken JSON while building; the bundle gets the file's original
            // bytes.
            parseJson(bytes, where(name));
            writer.addTemplate(templateName(name), std::move(bytes));
        } else if (ext == ".wav") {
            const auto facts = wavFacts(bytes);
            if (!facts) raise(where(name) + ": not a WAVE file with a readable length");
            writer.addAudio(stemOf(name), facts->length, facts->frequency, std::move(bytes));
        } else if (ext == ".mp4") {
            writer.addVideo(name, std::move(bytes));
        } else if (ext == ".txt") {
            writer.addText(stemOf(name), std::move(bytes));
        } else {
            // Whatever has no rule of its own is stored raw under its full name, extension
            // included.
            writer.addBytes(name, std::move(bytes));
        }
    }
    std::string why;
    std::string out = writer.finish(&why);
    // An empty result is how the writer reports failure, with the reason in why.
    if (out.empty()) raise(plan.bundleName + ": " + why);
    return out;
}

// The generator reads its folders from the engine; the caller's are given back afterwards.
class EnginePaths {
public:
    // The old paths are read in the initialiser list, before the body overwrites them. The
    // destructor puts them back even when an exception leaves the scope.
    EnginePaths(const fs::path& persistent, const fs::path& streaming, const fs::path& data)
        : persistent_(engine::Application::persistentDataPath()),
          streaming_(engine::Application::streamingAssetsPath()),
          data_(engine::Application::dataPath()) {
        engine::Application::setPaths(persistent.string(), streaming.string(), data.string());
    }
    ~EnginePaths() { engine::Application::setPaths(persistent_, streaming_, data_); }
    // A copy would restore the paths a second time, at some later moment.
    EnginePaths(const EnginePaths&) = delete;
    EnginePaths& operator=(const EnginePaths&) = delete;

private:
    std::string persistent_, streaming_, data_;
};

// A host root is replaced whole, so it may hold only what a build writes there.
void checkHostRoot(const fs::path& host) {
    if (!fs::exists(host)) return;
    if (!fs::is_directory(host)) raise(host.string() + " is not a folder");
    // Unlike sortedEntries, this also sees hidden entries, so even a dot file stops the build
    // before anything is replaced.
    for (const fs::directory_entry& e : fs::directory_iterator(host)) {
        const std::string name = e.path().filename().string();
        if (name != AppConst::CLIENT_VERSION_XML && name != PathUtil::ANDROID)
            raise(host.string() + " holds " + name + ", which no build wrote; it is not replaced");
    }
}

// Appends to the last path part, so the result has the same parent folder as the target and a
// rename does not have to cross file systems.
fs::path besides(const fs::path& p, const char* suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

// Moves the target aside, puts the staged tree in its place and then deletes the old one.
// Leftovers under the ".old" name go first, since a folder cannot be renamed onto one that is not
// empty.
void replaceTree(const fs::path& staged, const fs::path& target) {
    const fs::path old = besides(target, ".old");
    fs::remove_all(old);
    const bool had = fs::exists(target);
    if (had) fs::rename(target, old);
    try {
        fs::rename(staged, target);
    } catch (...) {
        // If the second rename fails, the old tree returns to its place before the error goes on.
        if (had) fs::rename(old, target);
        throw;
    }
    fs::remove_all(old);
}

}  // namespace

// The groups the app package carries: all of them, or those content/embed.json names
// ({"groups": ["common"]}); a named group that content/ lacks is an error.
std::set<std::string> embeddedGroups(const fs::path& content, const std::vector<BundlePlan>& plans) {
    std::set<std::string> all;
    for (const BundlePlan& plan : plans)
        all.insert(plan.group);
    const fs::path file = content / kEmbedList;
    // Without the list the app package carries all groups. An empty list is allowed and gives an
    // empty set, so no bundle is embedded.
    if (!fs::exists(file)) return all;
    const nlohmann::json j = parseJson(readFile(file), file.string());
    auto groups = j.find("groups");
    if (groups == j.end() || !groups->is_array())
        raise(file.string() + ": \"groups\" must be a list of names");
    std::set<std::string> chosen;
    for (const nlohmann::json& g : *groups) {
        if (!g.is_string() || !all.count(g.get<std::string>()))
            raise(file.string() + ": " + g.dump() + " names no group of the content");
        chosen.insert(g.get<std::string>());
    }
    return chosen;
}

bool ContentBuilder::build(const std::string& contentDir, const std::string& hostRoot,
                           const std::string& embedDir, const std::string& cacheDir, std::string* error,
                           const std::string& signingKeyPem) {
    try {
        const fs::path content = folderPath(contentDir);
        if (!fs::is_directory(content)) raise(contentDir + " is not a folder");
        const fs::path clientVersion = content / AppConst::CLIENT_VERSION_XML;
        // Checked up front, before any bundle is built, though the file is only copied much later.
        if (!fs::is_regular_file(clientVersion))
            raise(clientVersion.string() + " is missing (the client-version check reads it)");
        const std::vector<BundlePlan> plans = scanContent(content);
        checkDependencies(plans);

        // The bundles, the manifest and the scene configuration in a streaming-assets folder of
        // its own, where the generator hashes them.
        const fs::path cache = folderPath(cacheDir);
        const fs::path work = cache / "work";
        // A failed run leaves its work folder behind; stale bundles in it would otherwise be
        // hashed along with the new ones.
        fs::remove_all(work);
        const fs::path streaming = work / "StreamingAssets";
        const fs::path platform = streaming / PathUtil::ANDROID;
        std::vector<engine::AssetBundleManifest::Entry> entries;
        VersionSceneJson scenes;
        // One pass fills the bundle file, its manifest entry and its scene entry, so all three
        // agree on the bundle's name.
        for (const BundlePlan& plan : plans) {
            writeFile(platform / plan.bundleName, makeBundle(plan));
            entries.push_back({plan.bundleName, plan.dependencies});
            scenes.scenes.push_back({plan.group, plan.folder, plan.bundleName});
        }
        engine::AssetBundleWriter manifest(PathUtil::ANDROID);
        manifest.addManifest(entries);
        std::string why;
        const std::string manifestBytes = manifest.finish(&why);
        if (manifestBytes.empty()) raise("the manifest bundle: " + why);
        writeFile(platform / PathUtil::ANDROID, manifestBytes);
        writeFile(streaming / "sceneConfig.json", scenes.ToJson());
        fs::create_directories(work / "persistent");
        {
            // The inner block ends the redirection as soon as the generator is done. It must run
            // after the bundles, the manifest and the scene configuration are written, since it
            // hashes what lies in the folder.
            EnginePaths paths(work / "persistent", streaming, cache);
            if (!GenerateVersionFile::generate(&why)) raise("the version file: " + why);
        }
        // Read once and used for both results, so host and app package carry the same bytes, and
        // the signature is made over exactly those.
        const std::string version = readFile(streaming / PathUtil::VERSION);
        std::optional<std::string> signature;
        // An empty key means an unsigned build: no signature file is written and none is listed.
        if (!signingKeyPem.empty()) {
            signature = VersionSignature::sign(version, signingKeyPem, &why);
            if (!signature) raise("the signing key: " + why);
        }
        const std::string signatureName = PathUtil::VERSION + VersionSignature::SIGNATURE_SUFFIX;

        const fs::path host = folderPath(hostRoot);
        // Done before staging, so a host root with foreign files is refused while nothing there
        // has changed.
        checkHostRoot(host);
        const fs::path hostStage = besides(host, ".tmp");
        fs::remove_all(hostStage);
        const fs::path hostStreaming = hostStage / PathUtil::ANDROID / AppConst::assetVer / "StreamingAssets";
        writeFile(hostStage / AppConst::CLIENT_VERSION_XML, readFile(clientVersion));
        writeFile(hostStreaming / PathUtil::VERSION, version);
        if (signature) writeFile(hostStreaming / signatureName, *signature);
        // The copy creates only the last folder of its destination. The parent already exists
        // because the version file was written into it above.
        fs::copy(platform, hostStreaming / PathUtil::ANDROID, fs::copy_options::recursive);

        const fs::path embed = folderPath(embedDir) / kEmbedFolder;
        const fs::path embedStage = besides(embed, ".tmp");
        fs::remove_all(embedStage);
        std::string listing;
        // A wrong group name in the embed list throws here, when both old results are still
        // untouched.
        const std::set<std::string> embedded = embeddedGroups(content, plans);
        for (const BundlePlan& plan : plans) {
            if (!embedded.count(plan.group)) continue;
            writeFile(embedStage / plan.bundleName, readFile(platform / plan.bundleName));
            // Each listed line starts with the embed folder's name and uses "/", for example that
            // name followed by "/common/ui.ab".
            listing += kEmbedFolder + "/" + plan.bundleName + "\n";
        }
        writeFile(embedStage / PathUtil::VERSION, version);
        listing += kEmbedFolder + "/" + PathUtil::VERSION + "\n";
        if (signature) {
            writeFile(embedStage / signatureName, *signature);
            listing += kEmbedFolder + "/" + signatureName + "\n";
        }
        // Written last, once the listing is complete; the listing does not name itself.
        writeFile(embedStage / PathUtil::EMBED_FILES_TXT, listing);

        // Both stages are complete by now, so only renames and the removal of the old trees
        // remain.
        replaceTree(hostStage, host);
        replaceTree(embedStage, embed);
        fs::remove_all(work);
        return true;
    } catch (const std::exception& e) {
        // Takes in file system and library errors as well as the builder's own. The caller may
        // pass null if the text is not wanted.
        if (error) *error = e.what();
        return false;
    }
}
