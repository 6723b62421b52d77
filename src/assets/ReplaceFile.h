#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Object;
}

// Why a file could not be written: the kind of failure and its message (logged as "{0}:{1}").
struct WriteFailure {
    std::string kind;
    std::string message;
};

// The size of the pieces content files are written in.
inline constexpr size_t kWriteChunk = 64 * 1024;

// Writes `bytes` as the whole file at `path`, `chunk` bytes at a time, through "<path>.part",
// renamed over the old file once complete: a failed write leaves no partial file under the name
// (and nothing at the temporary one). None on success.
std::optional<WriteFailure> replaceFile(const std::string& path, std::string_view bytes, size_t chunk);

// Removes what a write of `path` cut short (the process killed before the rename) left behind.
void discardPartialFile(const std::string& path);

// Why a text asset was not written: its file (the asset's name when the name was refused) and why.
struct TextAssetFailure {
    std::string file;
    std::string reason;
    bool refused = false;  // the name is empty or would leave the folder
};

// Whether a write-out takes the movies (video assets) too, or the text assets alone.
enum class MovieAssets { Skip, Write };

// Writes every text asset among `assets` (UI packages left out), and with MovieAssets::Write every
// movie too, as the file folder/<name><extension>, making the subfolders a name asks for; every name
// is joined so that it stays in the folder. Stops at the first failure. `written` counts the files
// written.
std::optional<TextAssetFailure> writeTextAssets(const std::vector<std::shared_ptr<engine::Object>>& assets,
                                                const std::string& folder, const std::string& extension,
                                                int& written, MovieAssets movies);
