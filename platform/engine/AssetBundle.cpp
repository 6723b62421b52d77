/*
 * Opens zip archives of plainly stored entries as named bundles and makes engine objects from
 * their entries on demand. LoadFromFile and LoadFromMemory prepare a zip source and pass it to
 * opened, which checks the archive and its JSON index before the bundle joins the list of open
 * ones. Loading goes through Impl::load: decode makes an entry's objects, fill reads their bytes,
 * and fill alone runs again after their data was unloaded. Asynchronous requests wait in a second
 * list that a frame hook advances; they point at their bundle, so Unload ends them before the
 * bundle is freed.
 */
#include "engine/AssetBundle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/AssetBundleManifest.h"
#include "engine/AudioClip.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/TextCase.h"
#include "engine/Texture2D.h"
#include "engine/VideoClip.h"

namespace engine {

using json = nlohmann::json;

namespace {

constexpr const char* kIndexEntry = "index.json";
// What an asynchronous load does per frame: this many entries, or fewer once this many bytes are read.
constexpr int kAsyncEntriesPerFrame = 4;
// 8 MiB, tested before each entry and not within one, so the last may go over: of entries of 5 MiB
// each, a frame loads two.
constexpr zip_uint64_t kAsyncBytesPerFrame = 8u << 20;

// kindNamed searches this list, so a new kind must be added here as well as to assetKindName, or
// bundles that use it are refused as being of an unknown kind.
constexpr AssetKind kAllKinds[] = {AssetKind::Text,      AssetKind::Bytes,    AssetKind::Texture,
                                   AssetKind::Atlas,     AssetKind::Template, AssetKind::Audio,
                                   AssetKind::UIPackage, AssetKind::Video,    AssetKind::Manifest};

// Inverts assetKindName, so the index must spell a kind exactly as that function does, case
// included.
std::optional<AssetKind> kindNamed(std::string_view name) {
    for (AssetKind k : kAllKinds)
        if (assetKindName(k) == name) return k;
    return std::nullopt;
}

// An entry name that could reach outside a folder the bundle is unpacked into.
bool unsafeEntryName(std::string_view name) {
    // A leading slash of either sort would make the path absolute.
    if (name.empty() || name.front() == '/' || name.front() == '\\') return true;
    size_t start = 0;
    // Looks at one path component at a time: "a/../b" is caught at its second, while "a..b" passes
    // because a component has to be exactly "..". After the last one, start is one past the size
    // and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// Thrown for bad JSON and caught in open and decode, which turn it into their error text. Callers
// of the helpers below must be inside such a try block.
[[noreturn]] void fail(const std::string& msg) {
    throw std::runtime_error(msg);
}

// The result refers into j, which has to outlive it. A j that is not an object finds nothing and
// is reported as lacking the key.
const json& member(const json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) fail(where + " has no \"" + key + "\"");
    return *it;
}

std::string stringOf(const json& j, const char* key, const std::string& where) {
    const json& v = member(j, key, where);
    if (!v.is_string()) fail(where + ": \"" + key + "\" is not a string");
    return v.get<std::string>();
}

int sizeOf(const json& j, const char* key, const std::string& where) {
    const json& v = member(j, key, where);
    // The range test comes before the conversion, so the value fits an int. A number written as
    // 1.0 is not an integer to the parser and is refused.
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1 << 30)
        fail(where + ": \"" + key + "\" is not a size");
    return v.get<int>();
}

const json& listOf(const json& j, const char* key, const std::string& where) {
    const json& v = member(j, key, where);
    if (!v.is_array()) fail(where + ": \"" + key + "\" is not a list");
    return v;
}

// A run of bytes in the bundle file, counted from the file's start.
struct DataSpan {
    size_t offset;
    size_t size;
};

// Reads n bytes, at most 4, with the lowest first: the bytes 34 12 (hex) give 0x1234. It checks no
// bounds, so callers make sure that at + n lies within b.
std::uint32_t le(std::string_view b, size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

// Reads `n` bytes at an offset of the bundle file into `out`; false past its end.
using ReadAt = std::function<bool(size_t offset, size_t n, std::string& out)>;

// Where the data of each entry lies in the file, from its central directory and local headers
// (which libzip has checked against each other). Empty for what it does not read, a zip64
// archive say: entries are then read through libzip.
std::unordered_map<std::string, DataSpan> dataSpans(size_t fileSize, const ReadAt& readAt) {
    std::unordered_map<std::string, DataSpan> out;
    // The fixed parts of the zip format's end record, central directory header and local header;
    // names, extra fields and comments come on top.
    constexpr size_t kEnd = 22, kCentral = 46, kLocal = 30;
    std::string tail, dir, local;
    // The end record may be followed by a comment of up to 0xffff bytes, so it must start within
    // this last stretch of the file.
    size_t tailAt = fileSize > kEnd + 0xffff ? fileSize - kEnd - 0xffff : 0;
    // The size test also keeps the subtraction below from wrapping on a tail shorter than the
    // record.
    if (fileSize < kEnd || !readAt(tailAt, fileSize - tailAt, tail)) return out;
    size_t end = tail.size() - kEnd;
    // Searches backwards from the last place the record fits, which is where it lies when the
    // archive has no comment.
    while (le(tail, end, 4) != 0x06054b50) {
        if (end == 0) return out;
        --end;
    }
    // The end record's fields: number of entries, then size and offset of the central directory.
    size_t count = le(tail, end + 10, 2), dirSize = le(tail, end + 12, 4), dirAt = le(tail, end + 16, 4);
    if (!readAt(dirAt, dirSize, dir)) return out;
    for (size_t i = 0, at = 0; i < count; ++i) {
        // One header that does not fit gives up all the spans, not just its own: past it, the
        // position of the next header is unknown.
        if (at + kCentral > dir.size() || le(dir, at, 4) != 0x02014b50) return {};
        size_t size = le(dir, at + 20, 4), nameLen = le(dir, at + 28, 2);
        size_t offset = le(dir, at + 42, 4);
        if (at + kCentral + nameLen > dir.size() || !readAt(offset, kLocal, local) ||
            le(local, 0, 4) != 0x04034b50)
            return {};
        // The name and extra lengths come from the local header, since its extra field may differ
        // from the one in the directory. A header at 100 with a 10-byte name and no extra field
        // has its data at 140.
        size_t data = offset + kLocal + le(local, 26, 2) + le(local, 28, 2);
        // 0xffffffff marks a size held in a zip64 field. Testing data against the file size first
        // keeps the subtraction from wrapping.
        if (size == 0xffffffff || data > fileSize || size > fileSize - data) return {};
        out[dir.substr(at + kCentral, nameLen)] = {data, size};
        // Steps over this header's name, extra field and comment to the next header.
        at += kCentral + nameLen + le(dir, at + 30, 2) + le(dir, at + 32, 2);
    }
    return out;
}

// The engine's kind of an object added in memory.
AssetKind kindOfObject(const Object* o, const std::vector<std::shared_ptr<Object>>& subAssets) {
    // Goes before the TextAsset test because a UI package passes that one too; fill relies on the
    // same cast to reach it.
    if (dynamic_cast<const UIPackageAsset*>(o)) return AssetKind::UIPackage;
    if (dynamic_cast<const TextAsset*>(o)) return AssetKind::Text;
    if (dynamic_cast<const Texture2D*>(o)) {
        // One sprite among the sub-assets is enough to make a texture an atlas.
        for (auto& s : subAssets)
            if (dynamic_cast<const Sprite*>(s.get())) return AssetKind::Atlas;
        return AssetKind::Texture;
    }
    if (dynamic_cast<const PrefabAsset*>(o)) return AssetKind::Template;
    if (dynamic_cast<const AudioClip*>(o)) return AssetKind::Audio;
    if (dynamic_cast<const VideoClip*>(o)) return AssetKind::Video;
    if (dynamic_cast<const AssetBundleManifest*>(o)) return AssetKind::Manifest;
    return AssetKind::Bytes;
}

}  // namespace

std::string_view assetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Text:
            return "Text";
        case AssetKind::Bytes:
            return "Bytes";
        case AssetKind::Texture:
            return "Texture";
        case AssetKind::Atlas:
            return "Atlas";
        case AssetKind::Template:
            return "Template";
        case AssetKind::Audio:
            return "Audio";
        case AssetKind::UIPackage:
            return "UIPackage";
        case AssetKind::Video:
            return "Video";
        case AssetKind::Manifest:
            return "Manifest";
    }
    // Reached just by a value that is none of the enumerators.
    return "Bytes";
}

// Everything behind a bundle: its file, the zip over it and its entries. A bundle from Create has
// neither file nor zip, just entries added in memory.
struct AssetBundle::Impl {
    struct Part {  // a stored entry: where its bytes are
        zip_uint64_t index = 0;
        zip_uint64_t size = 0;
        // When empty, read goes through libzip instead of straight to the file.
        std::optional<size_t> offset;  // of its data in the kept file, when found
    };
    // A sprite as the index describes it, kept so that decode can make it again after
    // dropUnusedAssets.
    struct SpriteFact {
        std::string name;
        PixelRect rect;
    };
    // A texture of a UI package, with a zip entry of its own. Picture i belongs to subAssets[i];
    // decode sets up that order and fill depends on it.
    struct Picture {
        std::string name;
        int width = 0, height = 0;
        Part part;
    };
    // A stored entry is in one of three conditions: no asset (not loaded), an asset with emptied
    // false (ready), or an asset with emptied true (the objects live but need their bytes read
    // again).
    struct Entry {
        std::string name;
        AssetKind kind = AssetKind::Bytes;
        bool stored = false;  // read from the bundle file; else added in memory
        Part part;
        int width = 0, height = 0;
        float length = 0;
        int frequency = 0;
        std::vector<SpriteFact> sprites;
        std::vector<Picture> pictures;
        // Loaded objects (the bundle's hold on them) and whether their data was freed since.
        std::shared_ptr<Object> asset;
        std::vector<std::shared_ptr<Object>> subAssets;
        bool emptied = false;
    };
    // One running asynchronous load; next is the index of the entry to load next. The request is
    // held weakly, so a caller that lets go of it cancels the load.
    struct Pending {
        std::weak_ptr<AssetBundleRequest> request;
        AssetBundle* bundle;
        size_t next = 0;
        std::vector<std::shared_ptr<Object>> loaded;
    };

    // The bundle file: its bytes, kept (the zip reads from them in place), or the file itself,
    // open, with what it was when it was opened.
    std::string bytes;
    // -1 means the bundle is in memory; fileSize and readAt choose their source by this.
    int fd = -1;
    std::string path;
    // Gives the file's size, and lets read notice that the file was changed.
    struct stat fileStat {};
    zip_t* zip = nullptr;
    std::vector<Entry> entries;
    std::unordered_map<std::string, DataSpan> spans;  // by entry name

    // Not copyable, because it owns the zip and the descriptor, and the zip may point into this
    // very object's bytes.
    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        // Runs before the members are destroyed, as the zip may still refer to bytes.
        if (zip) zip_discard(zip);
        if (fd >= 0) ::close(fd);
    }

    // Returns the first match, ignoring case. The pointer holds until entries grows, as AddAsset
    // can make it do.
    Entry* find(std::string_view assetName) {
        for (auto& e : entries)
            if (sameNameIgnoringCase(e.name, assetName)) return &e;
        return nullptr;
    }

    bool open(zip_source_t* src, zip_error_t& ze, std::string& bundleName, std::string& error);
    bool readAt(size_t offset, size_t n, std::string& out) const;
    size_t fileSize() const { return fd >= 0 ? static_cast<size_t>(fileStat.st_size) : bytes.size(); }
    Part locate(const std::string& entryName, const std::string& where) const;
    bool read(const Part& part, std::string& out, std::string& error) const;
    bool load(Entry& e, const std::string& bundleName);
    bool decode(Entry& e, std::string& error);
    bool fill(Entry& e, std::string& error);

    // The open bundles, owned here; the pointers the public functions hand out are borrowed from
    // this list.
    static std::vector<std::unique_ptr<AssetBundle>>& opened() {
        static std::vector<std::unique_ptr<AssetBundle>> list;
        return list;
    }
    static std::vector<Pending>& pending() {
        static std::vector<Pending> list;
        return list;
    }
    static AssetBundle* adopt(const std::string& name, std::unique_ptr<Impl> impl);
    static void hookEngine();
    static void advanceRequests();
    static void finishRequests(AssetBundle* bundle);
};

bool AssetBundle::Impl::readAt(size_t offset, size_t n, std::string& out) const {
    // Written as a subtraction because offset + n could wrap around.
    if (offset > fileSize() || n > fileSize() - offset) return false;
    if (fd < 0) {
        out.assign(bytes, offset, n);
        return true;
    }
    out.resize(n);
    for (size_t got = 0; got < n;) {
        // pread may deliver less than asked, so the loop goes on from what it got. An interrupted
        // call is tried again; an end of file before n bytes is a failure and leaves out empty.
        ssize_t r = ::pread(fd, out.data() + got, n - got, static_cast<off_t>(offset + got));
        if (r <= 0) {
            if (r < 0 && errno == EINTR) continue;
            out.clear();
            return false;
        }
        got += static_cast<size_t>(r);
    }
    return true;
}

// Opens the zip over `src` (taken over, freed on failure), checks every entry and reads the index.
bool AssetBundle::Impl::open(zip_source_t* src, zip_error_t& ze, std::string& bundleName,
                             std::string& error) {
    // libzip takes src over only when the open succeeds, which is why the failure branch frees it.
    // A null src means that making the source failed already, and ze has the reason.
    if (src) zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
    if (!zip) {
        if (src) zip_source_free(src);
        error = std::string("not a bundle file: ") + zip_error_strerror(&ze);
        return false;
    }

    zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            error = "damaged bundle file: " + std::string(zip_strerror(zip));
            return false;
        }
        std::string name = st.name;
        if (unsafeEntryName(name)) {
            error = "bundle entry \"" + name + "\" has a path that leaves the bundle";
            return false;
        }
        // Later reads copy raw slices of the file, which works just for entries neither compressed
        // nor encrypted. Holding the size to that of the file also bounds the buffers made from
        // it.
        if (st.comp_method != ZIP_CM_STORE || st.encryption_method != ZIP_EM_NONE ||
            st.comp_size != st.size || st.size > fileSize()) {
            error = "bundle entry \"" + name + "\" is not stored plain";
            return false;
        }
    }

    // Has to come before the index is gone through, because locate looks the entries up here.
    spans =
        dataSpans(fileSize(), [this](size_t at, size_t n, std::string& out) { return readAt(at, n, out); });
    zip_int64_t indexAt = zip_name_locate(zip, kIndexEntry, 0);
    if (indexAt < 0) {
        error = "not a bundle file: it has no index";
        return false;
    }
    std::string indexText;
    {
        // The index is read with its checksum; asset entries are not (see read).
        zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(indexAt), 0);
        zip_stat_t st;
        if (!f || zip_stat_index(zip, static_cast<zip_uint64_t>(indexAt), 0, &st) != 0) {
            if (f) zip_fclose(f);
            error = "damaged index: " + std::string(zip_strerror(zip));
            return false;
        }
        // The size was held to the file's size in the loop above.
        indexText.resize(st.size);
        zip_int64_t n = zip_fread(f, indexText.data(), st.size);
        zip_fclose(f);
        if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) {
            error = "damaged index: it cannot be read whole";
            return false;
        }
    }
    // With false as the last argument a bad text gives a discarded value instead of an exception.
    json index = json::parse(indexText, nullptr, false);
    if (index.is_discarded() || !index.is_object()) {
        error = "damaged index: not a JSON object";
        return false;
    }
    try {
        bundleName = stringOf(index, "bundle", "the index");
        if (bundleName.empty()) fail("the index names no bundle");
        for (const json& a : listOf(index, "assets", "the index")) {
            if (!a.is_object()) fail("an asset of the index is not a JSON object");
            Entry e;
            e.stored = true;
            e.name = stringOf(a, "name", "an asset");
            const std::string where = "asset \"" + e.name + "\"";
            if (e.name.empty() || e.name.find_first_of("/\\") != std::string::npos)
                fail(where + " has a bad name");
            // find ignores case, so "Logo" after "logo" counts as a repeat; otherwise lookups
            // could never reach the second.
            if (find(e.name)) fail(where + " is listed twice");
            std::string kind = stringOf(a, "kind", where);
            auto k = kindNamed(kind);
            if (!k) fail(where + " is of an unknown kind \"" + kind + "\"");
            e.kind = *k;
            e.part = locate(stringOf(a, "entry", where), where);
            switch (e.kind) {
                case AssetKind::Atlas:
                    for (const json& s : listOf(a, "sprites", where)) {
                        SpriteFact f;
                        f.name = stringOf(s, "name", where + ": a sprite");
                        const json& r = listOf(s, "rect", where + ": sprite \"" + f.name + "\"");
                        if (r.size() != 4 ||
                            !std::all_of(r.begin(), r.end(), [](auto& v) { return v.is_number(); }))
                            fail(where + ": sprite \"" + f.name + "\" has no [x, y, width, height]");
                        f.rect = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
                        e.sprites.push_back(std::move(f));
                    }
                    // An atlas is a texture with sprites, so it goes on to read the same width and
                    // height.
                    [[fallthrough]];
                case AssetKind::Texture:
                    e.width = sizeOf(a, "width", where);
                    e.height = sizeOf(a, "height", where);
                    break;
                case AssetKind::Audio: {
                    const json& len = member(a, "length", where);
                    if (!len.is_number()) fail(where + ": \"length\" is not a number");
                    e.length = len.get<float>();
                    e.frequency = sizeOf(a, "frequency", where);
                    break;
                }
                case AssetKind::UIPackage:
                    for (const json& p : listOf(a, "atlases", where)) {
                        Picture pic;
                        pic.name = stringOf(p, "name", where + ": an atlas");
                        const std::string at = where + ": atlas \"" + pic.name + "\"";
                        pic.width = sizeOf(p, "width", at);
                        pic.height = sizeOf(p, "height", at);
                        pic.part = locate(stringOf(p, "entry", at), at);
                        e.pictures.push_back(std::move(pic));
                    }
                    break;
                // The other kinds need nothing from the index beyond name, kind and entry.
                default:
                    break;
            }
            entries.push_back(std::move(e));
        }
    } catch (const std::exception& ex) {
        // Entries read so far stay in this Impl, but opened drops the whole of it on failure, so
        // no half-read bundle is seen.
        error = std::string("damaged index: ") + ex.what();
        return false;
    }
    return true;
}

AssetBundle::Impl::Part AssetBundle::Impl::locate(const std::string& entryName,
                                                  const std::string& where) const {
    zip_int64_t at = zip_name_locate(zip, entryName.c_str(), 0);
    zip_stat_t st;
    // Throws through fail, so it must be called from within open's try block.
    if (at < 0 || zip_stat_index(zip, static_cast<zip_uint64_t>(at), 0, &st) != 0)
        fail(where + " names an entry \"" + entryName + "\" the bundle lacks");
    Part part{static_cast<zip_uint64_t>(at), st.size, std::nullopt};
    // The offset is used only if both ways of reading the directory agree on the size; otherwise
    // the part stays with libzip.
    if (auto it = spans.find(entryName); it != spans.end() && it->second.size == st.size)
        part.offset = it->second.offset;
    return part;
}

bool AssetBundle::Impl::read(const Part& part, std::string& out, std::string& error) const {
    // Entries are stored, so their bytes are a slice of the kept file: one copy, and no
    // checksum pass (the whole file's md5 is checked when it is fetched).
    if (fd >= 0) {
        // A file read in place must still be the one that was opened.
        struct stat now {};
        // The offsets were taken when the file was opened, so after a rewrite in place they could
        // point at other data. A file put in its place by a rename does not count: the descriptor
        // still refers to the old one.
        if (::fstat(fd, &now) != 0 || now.st_size != fileStat.st_size ||
            now.st_mtim.tv_sec != fileStat.st_mtim.tv_sec ||
            now.st_mtim.tv_nsec != fileStat.st_mtim.tv_nsec) {
            error = "the bundle file \"" + path + "\" changed since it was opened";
            return false;
        }
    }
    if (part.offset) {
        if (readAt(*part.offset, part.size, out)) return true;
        error = "entry cannot be read whole";
        return false;
    }
    // The way for entries without a known offset.
    zip_file_t* f = zip_fopen_index(zip, part.index, 0);
    if (!f) {
        error = zip_strerror(zip);
        return false;
    }
    out.resize(part.size);
    zip_uint64_t got = 0;
    // zip_fread may return fewer bytes than asked; 0 or an error ends the loop, and the count
    // below tells whether the entry came whole.
    while (got < part.size) {
        zip_int64_t n = zip_fread(f, out.data() + got, part.size - got);
        if (n <= 0) break;
        got += static_cast<zip_uint64_t>(n);
    }
    zip_fclose(f);
    if (got != part.size) {
        out.clear();
        error = "entry cannot be read whole";
        return false;
    }
    return true;
}

// Makes the objects of an entry; those with bytes are filled after.
bool AssetBundle::Impl::decode(Entry& e, std::string& error) {
    e.subAssets.clear();
    switch (e.kind) {
        case AssetKind::Text:
        case AssetKind::Bytes:
            // Both kinds become a TextAsset, made empty here and given its bytes by fill.
            e.asset = std::make_shared<TextAsset>(e.name, std::string());
            break;
        case AssetKind::Texture:
            e.asset = std::make_shared<Texture2D>(e.name, e.width, e.height, std::string());
            break;
        case AssetKind::Atlas: {
            auto tex = std::make_shared<Texture2D>(e.name, e.width, e.height, std::string());
            for (auto& f : e.sprites) {
                auto s = Sprite::Create(f.name, f.rect.width, f.rect.height);
                // Each sprite shares ownership of the texture, so the texture outlives the
                // bundle's hold while a sprite is in use. dropUnusedAssets counts these
                // references.
                s->texture = tex;
                s->rect = f.rect;
                s->textureRect = f.rect;
                e.subAssets.push_back(std::move(s));
            }
            e.asset = std::move(tex);
            break;
        }
        case AssetKind::Template: {
            std::string text;
            // A template is parsed at once and its text is not kept, so it returns here without
            // going on to fill.
            if (!read(e.part, text, error)) return false;
            auto prefab = ObjectTemplate::Parse(text, e.name, &error);
            if (!prefab) return false;
            e.asset = std::make_shared<PrefabAsset>(std::move(*prefab));
            return true;
        }
        case AssetKind::Audio:
            e.asset = AudioClip::Create(e.name, e.length, e.frequency);
            break;
        case AssetKind::UIPackage:
            e.asset = std::make_shared<UIPackageAsset>(e.name, std::string());
            // Made in the order of pictures, which fill relies on to pair them.
            for (auto& p : e.pictures)
                e.subAssets.push_back(std::make_shared<Texture2D>(p.name, p.width, p.height, std::string()));
            break;
        case AssetKind::Video:
            e.asset = std::make_shared<VideoClip>(e.name, std::string());
            break;
        case AssetKind::Manifest: {
            std::string text;
            // Like a template, the manifest is turned into its object right away and leaves
            // nothing for fill to read.
            if (!read(e.part, text, error)) return false;
            json j = json::parse(text, nullptr, false);
            try {
                if (j.is_discarded()) fail("not a JSON text");
                std::vector<AssetBundleManifest::Entry> list;
                for (const json& b : listOf(j, "bundles", "the manifest")) {
                    AssetBundleManifest::Entry m;
                    m.bundle = stringOf(b, "bundle", "a manifest entry");
                    for (const json& d : listOf(b, "dependencies", "bundle \"" + m.bundle + "\"")) {
                        if (!d.is_string())
                            fail("bundle \"" + m.bundle + "\" has a dependency that is no name");
                        m.dependencies.push_back(d.get<std::string>());
                    }
                    list.push_back(std::move(m));
                }
                e.asset = std::make_shared<AssetBundleManifest>(std::move(list));
            } catch (const std::exception& ex) {
                error = ex.what();
                return false;
            }
            return true;
        }
    }
    // Reached by the kinds whose objects were made empty above.
    return fill(e, error);
}

// Reads the bytes of an entry's objects (again, after they were unloaded).
bool AssetBundle::Impl::fill(Entry& e, std::string& error) {
    // Chooses by the object's type and writes into the existing object, so whoever already holds
    // it sees the bytes return.
    Object* o = e.asset.get();
    if (auto* t = dynamic_cast<Texture2D*>(o)) return read(e.part, t->bytes, error);
    if (auto* v = dynamic_cast<VideoClip*>(o)) return read(e.part, v->bytes, error);
    if (auto* a = dynamic_cast<AudioClip*>(o)) return read(e.part, a->bytes, error);
    if (auto* text = dynamic_cast<TextAsset*>(o)) {
        if (!read(e.part, text->bytes, error)) return false;
        // Reads the textures of a UI package after its own bytes. A plain text has no pictures and
        // skips the loop.
        for (size_t i = 0; i < e.pictures.size() && i < e.subAssets.size(); ++i)
            if (auto* pic = dynamic_cast<Texture2D*>(e.subAssets[i].get()))
                if (!read(e.pictures[i].part, pic->bytes, error)) return false;
    }
    // Also the end for a template or manifest marked as emptied: there are no bytes to read back,
    // and load clears the mark.
    return true;
}

bool AssetBundle::Impl::load(Entry& e, const std::string& bundleName) {
    // An asset added in memory has nothing to be read from: it is there or it is not.
    if (!e.stored) return e.asset != nullptr;
    if (e.asset && !e.emptied) return true;
    std::string error;
    // An asset still present at this point is an emptied one, so just its bytes are missing.
    bool ok = e.asset ? fill(e, error) : decode(e, error);
    if (!ok) {
        Debug::LogError("asset \"" + e.name + "\" of bundle \"" + bundleName +
                        "\" cannot be loaded: " + error);
        // After a failed decode the half-made objects go, and the next load starts afresh. After a
        // failed fill they stay, since others may hold them, and emptied stays set so that the
        // next load tries again.
        if (!e.emptied) {
            e.asset = nullptr;
            e.subAssets.clear();
        }
        return false;
    }
    e.emptied = false;
    return true;
}

void AssetBundle::Impl::hookEngine() {
    // The static's initializer runs once per process, so the hooks are added a single time however
    // many bundles are opened.
    static const bool hooked = [] {
        Engine::addFrameHook(FramePhase::BeforeUpdate, [] { advanceRequests(); });
        Engine::addFrameHook(FramePhase::OnReset, [] {
            pending().clear();
            // With false, objects still held elsewhere keep their data.
            AssetBundle::UnloadAllAssetBundles(false);
        });
        return true;
    }();
    (void)hooked;
}

void AssetBundle::Impl::advanceRequests() {
    auto& list = pending();
    for (size_t i = 0; i < list.size();) {
        Pending& p = list[i];
        auto request = p.request.lock();
        // Nobody holds the request any more, so the rest is not loaded. After the erase, i already
        // stands at the next one.
        if (!request) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        Impl& im = *p.bundle->impl_;
        zip_uint64_t bytesRead = 0;
        for (int n = 0;
             n < kAsyncEntriesPerFrame && bytesRead < kAsyncBytesPerFrame && p.next < im.entries.size();
             ++n) {
            Entry& e = im.entries[p.next++];
            // An entry that fails is left out of the result but still counts as done, so one bad
            // asset does not hold the request up.
            if (im.load(e, p.bundle->name_)) p.loaded.push_back(e.asset);
            bytesRead += e.part.size;
        }
        // Taken anew each frame, so assets added meanwhile are loaded too. Ten small entries give
        // a progress of 0.4, 0.8 and 1 over three frames; an empty bundle is done in the first.
        size_t total = im.entries.size();
        request->progress_ = total ? static_cast<float>(p.next) / static_cast<float>(total) : 1.0f;
        if (p.next < total) {
            ++i;
            continue;
        }
        request->assets_ = std::move(p.loaded);
        request->done_ = true;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// A bundle going away: its requests end with what they loaded so far.
void AssetBundle::Impl::finishRequests(AssetBundle* bundle) {
    // Leaving these in the list would have advanceRequests follow a pointer to a freed bundle.
    auto& list = pending();
    for (auto it = list.begin(); it != list.end();) {
        if (it->bundle != bundle) {
            ++it;
            continue;
        }
        if (auto request = it->request.lock()) {
            request->assets_ = std::move(it->loaded);
            request->done_ = true;
        }
        it = list.erase(it);
    }
}

AssetBundle::AssetBundle(std::string name) : name_(std::move(name)), impl_(std::make_unique<Impl>()) {}

// Defined here because destroying impl_ needs the complete Impl, which the header does not have.
AssetBundle::~AssetBundle() = default;

namespace {
// The common end of both ways to open a bundle. On failure impl is destroyed on return, and its
// destructor closes the zip and the file.
AssetBundle* opened(std::unique_ptr<AssetBundle::Impl> impl, zip_source_t* src, zip_error_t& ze,
                    std::string* error) {
    std::string name, why;
    bool ok = impl->open(src, ze, name, why);
    // Comes after open, which takes its message from ze.
    zip_error_fini(&ze);
    // The name is known only once the index is read, so the test for a second bundle of that name
    // cannot come sooner.
    if (ok && AssetBundle::GetLoaded(name)) {
        why = "bundle \"" + name + "\" is open already";
        ok = false;
    }
    if (!ok) {
        if (error) *error = why;
        return nullptr;
    }
    return AssetBundle::Impl::adopt(name, std::move(impl));
}
}  // namespace

AssetBundle* AssetBundle::Impl::adopt(const std::string& name, std::unique_ptr<Impl> impl) {
    auto* b = new AssetBundle(name);
    b->impl_ = std::move(impl);
    // Within Impl this names the list of open bundles, not the free function above.
    opened().emplace_back(b);
    return b;
}

AssetBundle* AssetBundle::LoadFromMemory(std::string bytes, std::string* error) {
    Impl::hookEngine();
    auto impl = std::make_unique<Impl>();
    // Moved to its final place first: the source refers to this buffer without copying it, and the
    // 0 tells libzip not to free it.
    impl->bytes = std::move(bytes);
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(impl->bytes.data(), impl->bytes.size(), 0, &ze);
    return opened(std::move(impl), src, ze, error);
}

// The file stays open and each asset is read from it when first loaded, straight into the
// asset: no copy of the whole file is made.
AssetBundle* AssetBundle::LoadFromFile(const std::string& path, std::string* error) {
    Impl::hookEngine();
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // fileSize depends on this fstat, so it must succeed before the zip is opened. Folders and
    // devices are refused. An early return closes the descriptor through Impl's destructor.
    if (impl->fd < 0 || ::fstat(impl->fd, &impl->fileStat) != 0 || !S_ISREG(impl->fileStat.st_mode)) {
        if (error) *error = "cannot read \"" + path + "\"";
        return nullptr;
    }
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = nullptr;
    int zipFd = ::dup(impl->fd);  // the zip's own handle on the same file (pread leaves offsets alone)
    if (FILE* f = zipFd >= 0 ? ::fdopen(zipFd, "rb") : nullptr) {
        // Offset 0 and length -1 take in the whole file. Once made, the source owns f; if it is
        // not made, f has to be closed here.
        src = zip_source_filep_create(f, 0, -1, &ze);
        if (!src) std::fclose(f);
    } else if (zipFd >= 0) {
        ::close(zipFd);
    }
    return opened(std::move(impl), src, ze, error);
}

AssetBundle* AssetBundle::Create(const std::string& name) {
    Impl::hookEngine();
    // Names are compared without case, so "UI" cannot be created while "ui" is open.
    if (GetLoaded(name)) return nullptr;
    Impl::opened().push_back(std::unique_ptr<AssetBundle>(new AssetBundle(name)));
    return Impl::opened().back().get();
}

AssetBundle* AssetBundle::GetLoaded(std::string_view name) {
    for (auto& b : Impl::opened())
        if (sameNameIgnoringCase(b->name_, name)) return b.get();
    return nullptr;
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<AssetBundle*> out;
    for (auto& b : Impl::opened())
        out.push_back(b.get());
    return out;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Goes over a copy of the list, because each Unload erases from the original.
    for (AssetBundle* b : GetAllLoadedAssetBundles())
        b->Unload(unloadAllObjects);
}

void AssetBundle::AddAsset(const std::string& assetName, std::shared_ptr<Object> asset,
                           std::vector<std::shared_ptr<Object>> subAssets) {
    Impl::Entry* e = impl_->find(assetName);
    // An asset already there keeps its place and its first spelling: adding "LOGO" over "Logo"
    // leaves "Logo". The name is copied before the entry is reset, which also turns a stored entry
    // into one held in memory.
    std::string name = e ? e->name : assetName;
    if (!e) e = &impl_->entries.emplace_back();
    *e = Impl::Entry{};
    e->name = std::move(name);
    e->kind = kindOfObject(asset.get(), subAssets);
    e->asset = std::move(asset);
    e->subAssets = std::move(subAssets);
}

void AssetBundle::AddPrefab(Prefab prefab) {
    // Copied first, since the prefab is moved from in the next statement.
    std::string n = prefab.name;
    AddAsset(n, std::make_shared<PrefabAsset>(std::move(prefab)));
}

bool AssetBundle::Contains(std::string_view assetName) const {
    return impl_->find(assetName) != nullptr;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    out.reserve(impl_->entries.size());
    for (auto& e : impl_->entries)
        out.push_back(e.name);
    return out;
}

AssetKind AssetBundle::KindOf(std::string_view assetName) const {
    const Impl::Entry* e = impl_->find(assetName);
    // An unknown name answers Bytes as well; Contains tells the two apart.
    return e ? e->kind : AssetKind::Bytes;
}

std::shared_ptr<Object> AssetBundle::LoadAsset(std::string_view assetName) const {
    Impl::Entry* e = impl_->find(assetName);
    // Null for an unknown name as for a failed load; load logs the latter.
    return e && impl_->load(*e, name_) ? e->asset : nullptr;
}

std::vector<std::shared_ptr<Object>> AssetBundle::LoadAssetWithSubAssets(std::string_view assetName) const {
    std::vector<std::shared_ptr<Object>> out;
    Impl::Entry* e = impl_->find(assetName);
    if (!e || !impl_->load(*e, name_)) return out;
    out.reserve(1 + e->subAssets.size());
    // The main asset comes first, then its sprites or textures in index order. The list is empty
    // if the load fails.
    out.push_back(e->asset);
    out.insert(out.end(), e->subAssets.begin(), e->subAssets.end());
    return out;
}

std::vector<std::shared_ptr<Object>> AssetBundle::LoadAllAssets() const {
    std::vector<std::shared_ptr<Object>> out;
    out.reserve(impl_->entries.size());
    for (auto& e : impl_->entries)
        if (impl_->load(e, name_)) out.push_back(e.asset);
    return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync() const {
    auto request = std::make_shared<AssetBundleRequest>();
    // Loads nothing yet: the work starts with the next BeforeUpdate hook. The caller must keep the
    // returned request, as the list holds it weakly.
    Impl::pending().push_back({request, const_cast<AssetBundle*>(this), 0, {}});
    return request;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    auto& list = Impl::opened();
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    // A bundle no longer in the list has nothing left to give up.
    if (it == list.end()) return;
    Impl::finishRequests(this);
    if (unloadAllLoadedObjects)
        for (auto& e : impl_->entries) {
            for (auto& s : e.subAssets)
                Resources::UnloadAsset(s);
            if (e.asset) Resources::UnloadAsset(e.asset);
        }
    // Taken out of the list first, so the list is in order again by the time the destructor runs.
    // Nothing after this may use the bundle's members.
    auto owned = std::move(*it);
    list.erase(it);
}  // the bundle goes here, and its handles with it

void AssetBundle::assetUnloaded(const Object* asset) {
    for (auto& b : Impl::opened())
        for (auto& e : b->impl_->entries) {
            if (!e.stored || !e.asset) continue;
            bool held = e.asset.get() == asset || std::any_of(e.subAssets.begin(), e.subAssets.end(),
                                                              [&](auto& s) { return s.get() == asset; });
            // One unloaded sub-asset marks the whole entry, so the next load reads the bytes of
            // all its objects again. Entries added in memory are passed over, having no file to
            // read from.
            if (held) e.emptied = true;
        }
}

int AssetBundle::dropUnusedAssets() {
    int dropped = 0;
    for (auto& b : Impl::opened())
        for (auto& e : b->impl_->entries) {
            // Assets added in memory could not be made again: the bundle keeps them.
            if (!e.stored || !e.asset) continue;
            // The bundle's own references: one per object, plus an atlas's sprites on its texture.
            long expected =
                1 + static_cast<long>(std::count_if(e.subAssets.begin(), e.subAssets.end(), [&](auto& s) {
                    // An atlas with 3 sprites has a count of 4 when nobody else holds it: the
                    // bundle's own and one per sprite. A fifth means it is in use.
                    auto* sprite = dynamic_cast<Sprite*>(s.get());
                    return sprite && sprite->texture == e.asset;
                }));
            // The objects of an entry go together or not at all, so one sprite held elsewhere
            // keeps the whole atlas. What a running request has loaded counts as held too.
            bool unused =
                e.asset.use_count() == expected && std::all_of(e.subAssets.begin(), e.subAssets.end(),
                                                               [](auto& s) { return s.use_count() == 1; });
            if (!unused) continue;
            e.asset = nullptr;
            e.subAssets.clear();
            // With no asset left the next load goes to decode, whose failure branch expects this
            // to be false.
            e.emptied = false;
            ++dropped;
        }
    return dropped;
}

}  // namespace engine
