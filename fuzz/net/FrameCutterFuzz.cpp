// Feeds arbitrary bytes to the frame cutter in arbitrary chunks. The frames cut must not depend
// on how the stream was chunked, must respect the bound, and buffering must stay bounded.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "wire/FrameCutter.h"
#include "wire/MessageVO.h"
#include "wire/WireCodec.h"

namespace {

struct Outcome {
    std::vector<std::string> frames;
    bool failed = false;
};

void drain(net::FrameCutter& c, Outcome& out) {
    while (auto body = c.next()) {
        if (body->size() > c.maxFrameBytes()) std::abort();
        out.frames.emplace_back(*body);
    }
    out.failed = c.failed();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::uint32_t seed = data[0] | 1U;
    const std::size_t bound = std::size_t{data[1]} * 8;  // small bounds reach the limit checks
    const std::string_view stream(reinterpret_cast<const char*>(data) + 2, size - 2);

    Outcome whole;
    net::FrameCutter all(bound);
    all.feed(stream);
    drain(all, whole);

    Outcome chunked;
    net::FrameCutter c(bound);
    std::size_t pos = 0;
    while (pos < stream.size()) {
        seed = seed * 1103515245U + 12345U;
        const std::size_t n = std::min<std::size_t>(1 + (seed >> 16) % 64, stream.size() - pos);
        c.feed(stream.substr(pos, n));
        pos += n;
        drain(c, chunked);
        if (c.buffered() > bound + 4 + n) std::abort();
    }

    if (chunked.frames != whole.frames || chunked.failed != whole.failed) std::abort();
    for (const auto& f : whole.frames)
        (void)net::decode<MessageVO>(f);
    return 0;
}
