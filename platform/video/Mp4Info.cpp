/*
 * Reads a movie's length and picture size from MP4 boxes, and can write a minimal file holding
 * them. read walks the top-level boxes on disk and loads only the movie box, which parse then
 * takes apart in memory through parseMovie and findTrackSize. Those three step with nextBox, where
 * false with an empty reason means a plain end and any text means damage. headerOnlyBytes lays out
 * the same fields at the offsets the parser expects, so the two must change together.
 */
#include "video/Mp4Info.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string_view>

namespace video {

namespace {

constexpr uint64_t kMaxMovieBox = 64ull << 20;  // a movie header box larger than this is refused

// Goes through uint8_t because char may be signed, and 0x80 would otherwise widen to 0xffffff80.
// The caller must have checked that 4 bytes exist at that offset.
uint32_t be32(std::string_view b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
uint64_t be64(std::string_view b, size_t at) {
    return (uint64_t(be32(b, at)) << 32) | be32(b, at + 4);
}

struct Box {
    std::string_view type;
    std::string_view payload;
};

// The next box of `data` at `pos`; false at the end or for a box that does not fit.
bool nextBox(std::string_view data, size_t& pos, Box& box, std::string* why) {
    if (pos >= data.size()) return false;
    if (data.size() - pos < 8) {
        *why = "truncated box header";
        return false;
    }
    uint64_t size = be32(data, pos);
    size_t header = 8;
    // A size of 1 announces a 64-bit size after the type, and 0 a box that runs to the end of the
    // data.
    if (size == 1) {
        if (data.size() - pos < 16) {
            *why = "truncated box header";
            return false;
        }
        size = be64(data, pos + 8);
        header = 16;
    } else if (size == 0) {
        size = data.size() - pos;
    }
    // The size counts the header too, so 20 with an 8-byte header leaves 12 of payload. Anything
    // smaller than the header would wrap the payload length below, and a size of 0 would never
    // move pos forward.
    if (size < header || size > data.size() - pos) {
        *why = "box size out of range";
        return false;
    }
    box.type = data.substr(pos + 4, 4);
    box.payload = data.substr(pos + header, static_cast<size_t>(size) - header);
    pos += static_cast<size_t>(size);
    return true;
}

bool findTrackSize(std::string_view trak, int* w, int* h, std::string* why) {
    size_t pos = 0;
    Box b;
    while (nextBox(trak, pos, b, why)) {
        if (b.type != "tkhd") continue;
        if (b.payload.size() < 4) return false;
        // Version 1 has three 64-bit times where version 0 has 32-bit ones, which moves the
        // picture size 12 bytes on. Both sides are 16.16 fixed point: 0x07800000 shifted by 16
        // gives 1920.
        size_t at = b.payload[0] == 1 ? 88 : 76;
        if (b.payload.size() < at + 8) return false;
        *w = static_cast<int>(be32(b.payload, at) >> 16);
        *h = static_cast<int>(be32(b.payload, at + 4) >> 16);
        // A track without a picture, such as sound, has size 0, and parseMovie goes on to the next
        // one.
        return *w > 0 && *h > 0;
    }
    return false;
}

bool parseMovie(std::string_view moov, Mp4Info& info, std::string* why) {
    size_t pos = 0;
    Box b;
    bool haveHeader = false, haveSize = false;
    while (nextBox(moov, pos, b, why)) {
        if (b.type == "mvhd") {
            std::string_view p = b.payload;
            bool v1 = !p.empty() && p[0] == 1;
            size_t need = v1 ? 32 : 20;
            if (p.size() < need) {
                *why = "truncated movie header";
                return false;
            }
            uint32_t timescale = be32(p, v1 ? 20 : 12);
            uint64_t duration = v1 ? be64(p, 24) : be32(p, 16);
            if (timescale == 0) {
                *why = "movie header without a time scale";
                return false;
            }
            // 3000 units at 600 per second give 5000 ms. The cast comes first so that a large
            // 64-bit duration cannot overflow in the multiplication.
            info.durationMs = static_cast<double>(duration) * 1000.0 / timescale;
            haveHeader = true;
        } else if (b.type == "trak" && !haveSize) {
            haveSize = findTrackSize(b.payload, &info.width, &info.height, why);
        }
    }
    // The loop also ends on a damaged box, and findTrackSize may have left a reason, so having
    // found a movie header is not enough.
    if (!why->empty()) return false;
    if (!haveHeader) *why = "no movie header";
    return haveHeader;
}

void put32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<char>((v >> s) & 0xff));
}
void putBox(std::string& out, std::string_view type, const std::string& payload) {
    put32(out, static_cast<uint32_t>(payload.size() + 8));
    out.append(type);
    out += payload;
}

}  // namespace

std::optional<Mp4Info> Mp4Info::parse(const std::string& bytes, std::string* error) {
    std::string why;
    std::string_view data(bytes);
    size_t pos = 0;
    Box b;
    while (nextBox(data, pos, b, &why)) {
        if (b.type != "moov") continue;
        Mp4Info info;
        if (parseMovie(b.payload, info, &why)) return info;
        break;
    }
    if (why.empty()) why = "no movie box";
    if (error) *error = why;
    return std::nullopt;
}

std::optional<Mp4Info> Mp4Info::read(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    std::streamoff fileSize = in.tellg();
    in.seekg(0);
    // Walk the top-level boxes without reading the media data; read only the movie box.
    uint64_t pos = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::nullopt;
    };
    while (pos + 8 <= static_cast<uint64_t>(fileSize)) {
        char head[16];
        in.seekg(static_cast<std::streamoff>(pos));
        if (!in.read(head, 8)) return fail("read error");
        std::string_view h(head, 8);
        uint64_t size = be32(h, 0);
        uint64_t header = 8;
        if (size == 1) {
            if (!in.read(head + 8, 8)) return fail("truncated box header");
            size = be64(std::string_view(head, 16), 8);
            header = 16;
        } else if (size == 0) {
            size = static_cast<uint64_t>(fileSize) - pos;
        }
        if (size < header || size > static_cast<uint64_t>(fileSize) - pos)
            return fail("box size out of range");
        if (h.substr(4, 4) == "moov") {
            // Checked before the allocation, since the size comes from the file.
            if (size > kMaxMovieBox) return fail("movie box too large");
            std::string box(static_cast<size_t>(size), '\0');
            // Goes back to the start of the box, because parse expects its header as well.
            in.seekg(static_cast<std::streamoff>(pos));
            if (!in.read(box.data(), static_cast<std::streamsize>(size))) return fail("read error");
            return parse(box, error);
        }
        pos += size;
    }
    return fail("no movie box");
}

std::string Mp4Info::headerOnlyBytes(const Mp4Info& info) {
    constexpr uint32_t timescale = 1000;
    std::string out;
    std::string ftyp = "isom";
    put32(ftyp, 512);
    ftyp += "isomavc1";
    putBox(out, "ftyp", ftyp);

    std::string mvhd;
    put32(mvhd, 0);  // version 0, flags
    put32(mvhd, 0);  // created
    put32(mvhd, 0);  // modified
    put32(mvhd, timescale);
    // NaN, infinite and negative lengths are written as 0. With 1000 units per second the duration
    // is plain milliseconds, so 1234.6 is stored as 1235.
    double ms = std::isfinite(info.durationMs) && info.durationMs > 0 ? info.durationMs : 0;
    put32(mvhd, static_cast<uint32_t>(std::llround(ms)));
    mvhd.append(80, '\0');  // rate, volume, matrix, next track id: not read

    std::string tkhd;
    put32(tkhd, 0x00000003);  // version 0, enabled and in movie
    // The 4 bytes before and these 72 put the width at offset 76, where findTrackSize looks for it
    // in version 0.
    tkhd.append(72, '\0');    // times, id, duration, layer, volume, matrix
    put32(tkhd, static_cast<uint32_t>(info.width > 0 ? info.width : 0) << 16);
    put32(tkhd, static_cast<uint32_t>(info.height > 0 ? info.height : 0) << 16);
    std::string trak;
    putBox(trak, "tkhd", tkhd);

    std::string moov;
    putBox(moov, "mvhd", mvhd);
    putBox(moov, "trak", trak);
    putBox(out, "moov", moov);
    return out;
}

bool Mp4Info::writeHeaderOnly(const std::string& path, const Mp4Info& info) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    std::string bytes = headerOnlyBytes(info);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace video
