#pragma once

#include <optional>
#include <string>

namespace video {

// What the player needs of a movie file: its length and picture size, read from
// the MP4 headers (the movie header "mvhd" and the first track header "tkhd" that
// has a picture size). Nothing is decoded.
struct Mp4Info {
    double durationMs = 0;
    int width = 0;
    int height = 0;

    // None (with the reason in `error`) when the file cannot be read or is no
    // well-formed MP4 with a movie header. Box sizes are checked against the file,
    // so a damaged file is refused and never read out of bounds.
    static std::optional<Mp4Info> read(const std::string& path, std::string* error = nullptr);
    static std::optional<Mp4Info> parse(const std::string& bytes, std::string* error = nullptr);

    // Writes a movie file that holds only these headers (for tests and placeholder
    // content). False when the file cannot be written.
    static bool writeHeaderOnly(const std::string& path, const Mp4Info& info);
    static std::string headerOnlyBytes(const Mp4Info& info);
};

}  // namespace video
