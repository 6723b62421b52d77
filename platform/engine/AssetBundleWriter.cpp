/*
 * Gathers assets in memory and turns them into one zip archive returned as a string. The add
 * methods validate nothing: they append a record of name, kind, data and, for some kinds, a JSON
 * text of facts. finish() then checks names and templates, gives the records numbered archive
 * entries in the order they were added, describes them in an index, and has libzip write it all
 * into a memory buffer. It reads the records without changing them, so it can be called again,
 * also after further adds.
 */
#include "engine/AssetBundleWriter.h"

#include <zip.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/TextCase.h"

namespace engine {

using json = nlohmann::json;

namespace {

// Every entry carries this time (1980-01-02), so one content always makes the same bytes
// and the file's md5 changes only with its content.
constexpr time_t kEntryTime = 315619200;

// Position alone tells the four numbers apart: x 4, y 8, width 16, height 32 becomes [4,8,16,32].
json rectJson(const PixelRect& r) {
    return json::array({r.x, r.y, r.width, r.height});
}

}  // namespace

AssetBundleWriter::AssetBundleWriter(std::string bundleName) : bundleName_(std::move(bundleName)) {}

void AssetBundleWriter::addText(const std::string& name, std::string text) {
    assets_.push_back({name, AssetKind::Text, std::move(text), {}});
}

void AssetBundleWriter::addBytes(const std::string& name, std::string bytes) {
    assets_.push_back({name, AssetKind::Bytes, std::move(bytes), {}});
}

void AssetBundleWriter::addTexture(const std::string& name, int width, int height, std::string bytes) {
    // finish() parses this text back and adds name, kind and entry to the same object, so the
    // facts must not use those keys.
    json meta = {{"width", width}, {"height", height}};
    assets_.push_back({name, AssetKind::Texture, std::move(bytes), meta.dump()});
}

void AssetBundleWriter::addAtlas(const std::string& name, int width, int height, std::string bytes,
                                 std::vector<SpriteRect> sprites) {
    // Made an array from the start, so an atlas without sprites stores [] and not null.
    json list = json::array();
    for (auto& s : sprites)
        list.push_back({{"name", s.name}, {"rect", rectJson(s.rect)}});
    json meta = {{"width", width}, {"height", height}, {"sprites", std::move(list)}};
    assets_.push_back({name, AssetKind::Atlas, std::move(bytes), meta.dump()});
}

// The text is kept as given; finish() refuses it if it does not parse as JSON, but does not look
// at what it describes.
void AssetBundleWriter::addTemplate(const std::string& name, std::string templateJson) {
    assets_.push_back({name, AssetKind::Template, std::move(templateJson), {}});
}

void AssetBundleWriter::addAudio(const std::string& name, float lengthSeconds, int frequency,
                                 std::string bytes) {
    json meta = {{"length", lengthSeconds}, {"frequency", frequency}};
    assets_.push_back({name, AssetKind::Audio, std::move(bytes), meta.dump()});
}

void AssetBundleWriter::addUIPackage(const std::string& name, std::string packageXml,
                                     std::vector<PackagePicture> atlases) {
    // The pictures follow the XML in one buffer; finish() writes each as an entry of its own.
    json pictures = json::array();
    // The XML size must be taken here, before the move below leaves packageXml in an unspecified
    // state. It is the only record of where the pictures begin.
    json meta = {{"textSize", packageXml.size()}};
    std::string data = std::move(packageXml);
    for (auto& p : atlases) {
        // No offsets are stored: a picture's start follows from the sizes before it, so this list
        // and the buffer must grow in the same order.
        pictures.push_back(
            {{"name", p.name}, {"width", p.width}, {"height", p.height}, {"size", p.bytes.size()}});
        data += p.bytes;
    }
    meta["atlases"] = std::move(pictures);
    assets_.push_back({name, AssetKind::UIPackage, std::move(data), meta.dump()});
}

void AssetBundleWriter::addVideo(const std::string& name, std::string bytes) {
    assets_.push_back({name, AssetKind::Video, std::move(bytes), {}});
}

void AssetBundleWriter::addManifest(const std::vector<AssetBundleManifest::Entry>& entries) {
    json list = json::array();
    for (auto& e : entries)
        list.push_back({{"bundle", e.bundle}, {"dependencies", e.dependencies}});
    json data = {{"bundles", std::move(list)}};
    // The name is fixed, so a second manifest, or another asset of that name, makes finish() fail
    // as a duplicate.
    assets_.push_back({"AssetBundleManifest", AssetKind::Manifest, data.dump(), {}});
}

// Works in three stages: check the records, lay out the entries as slices, then let libzip write
// and read back the archive. On success `error` is left untouched.
std::string AssetBundleWriter::finish(std::string* error) const {
    auto failed = [&](std::string why) {
        if (error) *error = std::move(why);
        return std::string();
    };
    if (bundleName_.empty()) return failed("the bundle has no name");
    for (size_t i = 0; i < assets_.size(); ++i) {
        const std::string& n = assets_[i].name;
        if (n.empty() || n.find_first_of("/\\") != std::string::npos)
            return failed("asset name \"" + n + "\" is empty or holds a path separator");
        // Compares with the earlier assets only, which covers each pair once; the message names
        // the later of the two.
        for (size_t j = 0; j < i; ++j)
            if (sameNameIgnoringCase(assets_[j].name, n))
                return failed("asset name \"" + n + "\" is used twice");
        // accept() reports bad syntax by its result, without throwing.
        if (assets_[i].kind == AssetKind::Template && !json::accept(assets_[i].data))
            return failed("template \"" + n + "\" is not a JSON text");
    }

    // What goes into the archive: the index, then each asset's entries (slices of its data).
    struct StoredEntry {
        // Owns the entry name but only borrows the bytes, which must stay in place until
        // zip_close() has read them.
        std::string entry;
        const char* data;
        size_t size;
    };
    std::vector<StoredEntry> entries;
    json list = json::array();
    for (size_t i = 0; i < assets_.size(); ++i) {
        const Asset& a = assets_[i];
        // Parsing an empty string would throw, so kinds without facts start from an empty object.
        json item = a.meta.empty() ? json::object() : json::parse(a.meta);
        // Entries are numbered by position, so the asset's own name appears only in the index and
        // its characters cannot affect archive paths.
        std::string entry = "assets/" + std::to_string(i);
        size_t mainSize = a.data.size();
        if (a.kind == AssetKind::UIPackage) {
            mainSize = item.at("textSize").get<size_t>();
            // Pictures start right after the XML. If asset 2 has 100 bytes of XML and pictures of
            // 30 and 50 bytes, "assets/2.0" starts at 100, "assets/2.1" at 130, and "assets/2"
            // covers the first 100 bytes.
            size_t offset = mainSize;
            json pictures = json::array();
            for (size_t k = 0; k < item.at("atlases").size(); ++k) {
                // Refers into `item`, so the old picture list may be replaced only after this
                // loop.
                const json& p = item["atlases"][k];
                size_t size = p.at("size").get<size_t>();
                std::string picEntry = entry + "." + std::to_string(k);
                entries.push_back({picEntry, a.data.data() + offset, size});
                offset += size;
                pictures.push_back({{"name", p["name"]},
                                    {"width", p["width"]},
                                    {"height", p["height"]},
                                    {"entry", picEntry}});
            }
            // Needed only to cut the buffer apart; the index points to the entries instead.
            item.erase("textSize");
            item["atlases"] = std::move(pictures);
        }
        entries.push_back({entry, a.data.data(), mainSize});
        item["name"] = a.name;
        item["kind"] = assetKindName(a.kind);
        item["entry"] = entry;
        list.push_back(std::move(item));
    }
    const std::string indexText = json{{"bundle", bundleName_}, {"assets", std::move(list)}}.dump();
    // Built last because it needs the complete asset list, yet placed first in the archive.
    entries.insert(entries.begin(), StoredEntry{"index.json", indexText.data(), indexText.size()});

    zip_error_t ze;
    zip_error_init(&ze);
    // No initial data: libzip grows this buffer as it writes.
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &ze);
    zip_t* za = out ? zip_open_from_source(out, ZIP_TRUNCATE, &ze) : nullptr;
    if (!za) {
        // A failed open leaves the source with the caller; a successful one hands it to the
        // archive.
        if (out) zip_source_free(out);
        // Copied before zip_error_fini() releases the message.
        std::string why = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return failed("the archive cannot be made: " + why);
    }
    zip_error_fini(&ze);
    zip_source_keep(out);  // outlives zip_close, which writes the archive into it
    for (const StoredEntry& p : entries) {
        // The final 0 tells libzip not to free the bytes, which belong to assets_ or indexText. It
        // makes no copy and reads them in zip_close().
        zip_source_t* src = zip_source_buffer(za, p.data, p.size, 0);
        zip_int64_t at = src ? zip_file_add(za, p.entry.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (at < 0) {
            // zip_file_add() takes over the source only when it succeeds.
            if (src) zip_source_free(src);
            std::string why = zip_strerror(za);
            // Discarding drops the archive's hold on the buffer; the free after it drops the one
            // added by zip_source_keep().
            zip_discard(za);
            zip_source_free(out);
            return failed("entry \"" + p.entry + "\" cannot be added: " + why);
        }
        zip_set_file_compression(za, static_cast<zip_uint64_t>(at), ZIP_CM_STORE, 0);
        zip_file_set_mtime(za, static_cast<zip_uint64_t>(at), kEntryTime, 0);
    }
    // The entries are actually written here. A failed close leaves the archive open, so it still
    // has to be discarded.
    if (zip_close(za) != 0) {
        std::string why = zip_strerror(za);
        zip_discard(za);
        zip_source_free(out);
        return failed("the archive cannot be written: " + why);
    }

    std::string bytes;
    if (zip_source_open(out) == 0) {
        // The position at the end gives the size; without the seek back to 0 the read would find
        // nothing.
        zip_source_seek(out, 0, SEEK_END);
        zip_int64_t size = zip_source_tell(out);
        zip_source_seek(out, 0, SEEK_SET);
        if (size > 0) {
            bytes.resize(static_cast<size_t>(size));
            zip_int64_t got = zip_source_read(out, bytes.data(), bytes.size());
            // A short or failed read must not pass as a bundle, so it joins the empty case below.
            if (got != size) bytes.clear();
        }
        zip_source_close(out);
    }
    zip_source_free(out);
    // Even a bundle without assets holds index.json, so an empty result can only mean failure.
    if (bytes.empty()) return failed("the archive cannot be read back");
    return bytes;
}

}  // namespace engine
