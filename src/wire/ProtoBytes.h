#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "wire/DecodeResult.h"
#include "wire/WireCodec.h"

// A small byte buffer for length-prefixed records: written to, or read from, front to back.
// Lengths are 4-byte big-endian whatever the machine's byte order.
class ProtoBytes {
public:
    ProtoBytes() = default;                                             // a writer over an empty buffer
    explicit ProtoBytes(std::string data) : m_data(std::move(data)) {}  // a reader over `data`

    void WriteInt(std::int32_t v);
    void WriteBytes(std::string_view v, bool writelen = false);

    // None when fewer than 4 bytes remain.
    std::optional<std::int32_t> ReadInt();
    // A count, then that many bytes (fewer when the data ends first). None when the count is
    // missing or negative.
    std::optional<std::string> ReadBytes();

    std::string ToBytes() const { return m_data; }
    void Flush() {}
    void Close();

    template <net::WireRecord T>
    static std::string ProtoToBytes(const T& vo, bool haslen) {
        return haslen ? net::encodeFramed(vo) : net::encode(vo);
    }

    // With `haslen`, the 4-byte big-endian length is checked and stripped first.
    template <net::WireRecord T>
    static net::DecodeResult<T> BytesToProto(std::string_view byts, bool haslen = false) {
        if (!haslen) return net::decode<T>(byts);
        auto body = StripLength(byts);
        if (!body) return net::DecodeResult<T>::failure(body.error());
        return net::decode<T>(*body);
    }

    // The body after a 4-byte big-endian length: a longer rest is cut to the length, a shorter one
    // is taken as it is (it then decodes or fails on its own). Fewer than 4 bytes and a negative
    // length are errors.
    static net::DecodeResult<std::string_view> StripLength(std::string_view byts);

private:
    std::string m_data;
    std::size_t m_pos = 0;
};
