#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net {

// Largest inbound frame body a connection accepts unless configured otherwise.
inline constexpr std::size_t kDefaultMaxFrameBytes = 16u * 1024u * 1024u;

// Cuts the inbound socket stream into frame bodies. Each frame is a 4-byte little-endian length
// and that many bytes; partial frames wait for more data. A negative length or one above the bound
// puts the cutter in a failed state (the connection must be closed): buffering never grows past
// one bounded frame plus the last chunk.
//
//     cutter.feed(chunk);
//     while (auto body = cutter.next()) handle(*body);
//     if (cutter.failed()) close(cutter.error());
class FrameCutter {
public:
    explicit FrameCutter(std::size_t maxFrameBytes = kDefaultMaxFrameBytes);

    // Appends received bytes. Ignored once failed.
    void feed(std::string_view bytes);

    // The next complete frame body, valid until the next feed() or reset(). A frame is cut only
    // when more than its 4 length bytes are waiting, so an empty frame at the very end of the data
    // waits for the next bytes.
    std::optional<std::string_view> next();

    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }
    // Bytes received and not yet handed out.
    std::size_t buffered() const { return m_buf.size() - m_pos; }
    std::size_t maxFrameBytes() const { return m_max; }

    // Drops everything, failure included (a new socket never continues an old frame).
    void reset();

private:
    void fail(std::string error);

    std::size_t m_max;
    std::string m_buf;
    std::size_t m_pos = 0;
    std::string m_error;
};

}  // namespace net
