#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Why a file could not be written: the kind of failure and its message (logged as "{0}:{1}").
struct WriteFailure {
    std::string kind;
    std::string message;
};

// Writes `bytes` as the whole file at `path`, `chunk` bytes at a time, through "<path>.part",
// renamed over the old file once complete: a failed write leaves no partial file under the name
// (and nothing at the temporary one). None on success.
std::optional<WriteFailure> replaceFile(const std::string& path, std::string_view bytes, size_t chunk);

// Removes what a write of `path` cut short (the process killed before the rename) left behind.
void discardPartialFile(const std::string& path);
