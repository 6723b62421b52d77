/*
 * Writes and reads length-prefixed bytes in one string: writes append at the end, while reads move
 * m_pos forward from the front. ReadBytes gets its count from ReadInt. StripLength handles the
 * same layout on a view without copying, and reports an error text where ReadBytes returns none.
 */
#include "wire/ProtoBytes.h"

#include <algorithm>

namespace {

std::int32_t readBigEndian(const char* p) {
    // Without the unsigned char step, a byte from 0x80 up would sign-extend over the higher ones.
    // 00 00 01 02 gives 258.
    const auto u = [p](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])); };
    return static_cast<std::int32_t>(u(0) << 24U | u(1) << 16U | u(2) << 8U | u(3));
}

}  // namespace

void ProtoBytes::WriteInt(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    const char b[4] = {static_cast<char>(u >> 24U), static_cast<char>(u >> 16U), static_cast<char>(u >> 8U),
                       static_cast<char>(u)};
    m_data.append(b, 4);
}

void ProtoBytes::WriteBytes(std::string_view v, bool writelen) {
    if (writelen) WriteInt(static_cast<std::int32_t>(v.size()));
    m_data.append(v);
}

std::optional<std::int32_t> ProtoBytes::ReadInt() {
    // No read moves m_pos past the end, so this subtraction cannot wrap.
    if (m_data.size() - m_pos < 4) return std::nullopt;
    const std::int32_t v = readBigEndian(m_data.data() + m_pos);
    m_pos += 4;
    return v;
}

std::optional<std::string> ProtoBytes::ReadBytes() {
    const auto n = ReadInt();
    // A negative count has already been consumed here: m_pos stays 4 bytes further on.
    if (!n || *n < 0) return std::nullopt;
    // A count of 10 with 3 bytes left takes those 3.
    const std::size_t take = std::min(static_cast<std::size_t>(*n), m_data.size() - m_pos);
    std::string out = m_data.substr(m_pos, take);
    m_pos += take;
    return out;
}

void ProtoBytes::Close() {
    m_data.clear();
    m_data.shrink_to_fit();
    m_pos = 0;
}

net::DecodeResult<std::string_view> ProtoBytes::StripLength(std::string_view byts) {
    using Result = net::DecodeResult<std::string_view>;
    if (byts.size() < 4) {
        return Result::failure("length prefix: " + std::to_string(byts.size()) + " bytes, 4 needed");
    }
    const std::int32_t n = readBigEndian(byts.data());
    const std::string_view rest = byts.substr(4);
    if (n < 0) return Result::failure("length prefix: negative length " + std::to_string(n));
    // A prefix longer than the body yields what is there, as ReadBytes does.
    return Result(rest.substr(0, std::min(static_cast<std::size_t>(n), rest.size())));
}
