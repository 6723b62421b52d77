/*
 * Writes content to disk so that a reader of the final name meets the old file or the complete new
 * one. replaceFile does this for one block of bytes; writeTextAssets picks the writable assets,
 * checks each name against the target folder and passes their bytes to it. Failures come back as
 * values holding the reason, and the first one ends a batch. Files already written by that batch
 * stay.
 */
#include "assets/ReplaceFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/PathUtil.h"
#include "engine/AssetBundle.h"
#include "engine/VideoClip.h"

namespace fs = std::filesystem;

std::optional<WriteFailure> replaceFile(const std::string& path, std::string_view bytes, size_t chunk) {
    // Placed beside the target, so the rename stays within one directory.
    const std::string part = path + ".part";
    std::optional<WriteFailure> failure;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) {
            failure = WriteFailure{"IOError", "cannot create " + part + ": " + std::strerror(errno)};
        } else {
            // A chunk of 0 would never advance the loop. With 65536, 150000 bytes go out as 65536,
            // 65536 and 18928; empty input skips the loop and gives an empty file.
            chunk = std::max<size_t>(chunk, 1);
            for (size_t at = 0; at < bytes.size() && out; at += chunk)
                out.write(bytes.data() + at,
                          static_cast<std::streamsize>(std::min(chunk, bytes.size() - at)));
            // Closing flushes the buffer, so a full disk may show only now; the stream is tested
            // afterwards for that reason.
            out.close();
            if (!out) failure = WriteFailure{"IOError", "cannot write " + part + ": " + std::strerror(errno)};
        }
    }
    std::error_code ec;
    if (!failure) {
        fs::rename(part, path, ec);
        if (ec)
            failure = WriteFailure{"filesystem_error",
                                   "cannot rename " + part + " to " + path + ": " + ec.message()};
    }
    if (failure) fs::remove(part, ec);
    return failure;
}

void discardPartialFile(const std::string& path) {
    // The result is dropped on purpose: having no leftover is the usual case.
    std::error_code ec;
    fs::remove(path + ".part", ec);
}

// `written` is increased, not reset, so a caller can add up several batches.
std::optional<TextAssetFailure> writeTextAssets(const std::vector<std::shared_ptr<engine::Object>>& assets,
                                                const std::string& folder, const std::string& extension,
                                                int& written, MovieAssets movies) {
    for (const std::shared_ptr<engine::Object>& asset : assets) {
        // Movies are written out as they came, like text: the players open them as files.
        const std::string* assetName = nullptr;
        const std::string* bytes = nullptr;
        // A UI package can also pass as a text asset, hence the second cast to leave it out.
        if (const auto* text = dynamic_cast<const engine::TextAsset*>(asset.get());
            text && !dynamic_cast<const engine::UIPackageAsset*>(asset.get())) {
            assetName = &text->name;
            bytes = &text->bytes;
        } else if (const auto* movie = movies == MovieAssets::Write
                                           ? dynamic_cast<const engine::VideoClip*>(asset.get())
                                           : nullptr) {
            assetName = &movie->name;
            bytes = &movie->bytes;
        } else {
            continue;
        }
        const std::string name = *assetName + extension;
        const std::optional<std::string> path =
            assetName->empty() ? std::nullopt : PathUtil::CombineInside(folder, name);
        // An empty name is refused too, as it would give a file named by the extension alone.
        if (!path) return TextAssetFailure{name, "the name leaves the folder " + folder, true};
        std::error_code ec;
        // The error is not read here: if the folder is missing, replaceFile fails to create its
        // file and reports that.
        std::filesystem::create_directories(std::filesystem::path(*path).parent_path(), ec);
        if (std::optional<WriteFailure> cut = replaceFile(*path, *bytes, kWriteChunk))
            return TextAssetFailure{*path, cut->kind + ":" + cut->message};
        ++written;
    }
    return std::nullopt;
}
