/*
 * Collects stream chunks in one buffer and returns the frame bodies as views into it. next only
 * moves m_pos past a frame; the used bytes are erased by the following feed, which keeps the views
 * valid in between. A bad length empties the buffer and stores an error, after which feed and next
 * do nothing until reset.
 */
#include "wire/FrameCutter.h"

#include <utility>

namespace net {

FrameCutter::FrameCutter(std::size_t maxFrameBytes) : m_max(maxFrameBytes) {}

void FrameCutter::feed(std::string_view bytes) {
    if (failed()) return;
    // Views handed out so far are now invalid, so the consumed front can go.
    if (m_pos > 0) {
        m_buf.erase(0, m_pos);
        m_pos = 0;
    }
    m_buf.append(bytes);
}

std::optional<std::string_view> FrameCutter::next() {
    if (failed()) return std::nullopt;
    const std::size_t avail = m_buf.size() - m_pos;
    if (avail < 4) return std::nullopt;
    // Unsigned bytes avoid sign extension: 05 01 00 00 gives 5 + 256 = 261.
    const auto* p = reinterpret_cast<const unsigned char*>(m_buf.data() + m_pos);
    const auto len = static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8U |
                                               std::uint32_t{p[2]} << 16U | std::uint32_t{p[3]} << 24U);
    // Checked as soon as the length is known, not when the body is complete.
    if (len < 0) {
        fail("frame length " + std::to_string(len) + " is negative");
        return std::nullopt;
    }
    if (static_cast<std::size_t>(len) > m_max) {
        fail("frame length " + std::to_string(len) + " exceeds the limit of " + std::to_string(m_max) +
             " bytes");
        return std::nullopt;
    }
    // A length of 6 needs 10 waiting bytes; with 9, m_pos stays put and the length is read again
    // on the next call.
    if (avail == 4 || avail - 4 < static_cast<std::size_t>(len)) return std::nullopt;
    const std::string_view body(m_buf.data() + m_pos + 4, static_cast<std::size_t>(len));
    m_pos += 4 + static_cast<std::size_t>(len);
    return body;
}

void FrameCutter::reset() {
    m_buf.clear();
    m_pos = 0;
    m_error.clear();
}

void FrameCutter::fail(std::string error) {
    // The text is also the failed flag, so it must not be empty.
    m_error = std::move(error);
    m_buf.clear();
    m_buf.shrink_to_fit();
    m_pos = 0;
}

}  // namespace net
