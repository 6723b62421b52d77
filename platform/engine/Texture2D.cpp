/*
 * Finds a picture's pixel size in its encoded bytes. FromEncoded tries the PNG reader, then the
 * JPEG one, and makes a texture only when one of them succeeds.
 */
#include "engine/Texture2D.h"

#include <climits>
#include <cstdint>

namespace engine {

namespace {

// Big-endian; the caller must have checked that four bytes exist from this position.
uint32_t be32(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}
uint32_t be16(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 8 | uint32_t(uint8_t(b[at + 1]));
}

}  // namespace

std::optional<PictureSize> Texture2D::pngSize(std::string_view b) {
    static const std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // 24 bytes reach the end of the height: signature 8, chunk length 4, chunk type 4, width 4,
    // height 4.
    if (b.size() < 24 || b.substr(0, 8) != kSignature || b.substr(12, 4) != "IHDR") return std::nullopt;
    const uint32_t w = be32(b, 16), h = be32(b, 20);
    if (w == 0 || h == 0 || w > INT_MAX || h > INT_MAX) return std::nullopt;
    return PictureSize{int(w), int(h)};
}

// Markers before the frame header are skipped by their lengths.
std::optional<PictureSize> Texture2D::jpegSize(std::string_view b) {
    if (b.size() < 4 || uint8_t(b[0]) != 0xFF || uint8_t(b[1]) != 0xD8) return std::nullopt;
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (uint8_t(b[i]) != 0xFF) return std::nullopt;
        const uint8_t marker = uint8_t(b[i + 1]);
        // Extra 0xFF bytes may pad a marker, so move one byte and look again.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        // These markers stand alone, with no length field to skip by.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            i += 2;
            continue;
        }
        // Image data or the end of the file comes before any frame header.
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
        // The length counts its own two bytes but not the marker: a length of 16 moves i on by 18.
        const size_t length = be16(b, i + 2);
        if (length < 2 || i + 2 + length > b.size()) return std::nullopt;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8) return std::nullopt;
            // Marker, length and a precision byte come first, which puts the height at 5 and the
            // width at 7.
            const uint32_t h = be16(b, i + 5), w = be16(b, i + 7);
            if (w == 0 || h == 0) return std::nullopt;
            return PictureSize{int(w), int(h)};
        }
        i += 2 + length;
    }
    return std::nullopt;
}

std::shared_ptr<Texture2D> Texture2D::FromEncoded(std::string name, std::string bytes) {
    std::optional<PictureSize> size = pngSize(bytes);
    if (!size) size = jpegSize(bytes);
    if (!size) return nullptr;
    return std::make_shared<Texture2D>(std::move(name), size->width, size->height, std::move(bytes));
}

}  // namespace engine
