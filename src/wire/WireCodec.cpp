/*
 * Holds the codec's parts that need no template: error texts, the run count that sizes lists, the
 * reuse of the nested-size list and the length prefix. While decoding, protozero exceptions and
 * FieldErrors become DecodeErrors that name the record and member, and each enclosing record puts
 * its own path in front as the error passes up. While encoding, SizeScratch lends the thread's
 * list for both passes, and putLengthPrefix fills the reserved front bytes last.
 */
#include "wire/WireCodec.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>

namespace net::detail {

namespace {

// Types 3 and 4 are named for error texts only, since decodeRecord refuses keys that carry them.
const char* wireTypeName(std::uint32_t wt) {
    switch (wt) {
        case 0:
            return "varint";
        case 1:
            return "fixed64";
        case 2:
            return "length-delimited";
        case 3:
            return "group start";
        case 4:
            return "group end";
        case 5:
            return "fixed32";
        default:
            return "invalid";
    }
}

std::string wireTypeText(std::uint32_t wt) {
    return std::to_string(wt) + " (" + wireTypeName(wt) + ")";
}

// The exception's type tells only the kind of failure, so the key is decoded again from its first
// byte to name the field. Key byte 0B, for example, is field 1 with wire type 3.
std::string describeKey(const protozero::exception& e, const char* key, const char* end) {
    if (dynamic_cast<const protozero::end_of_buffer_exception*>(&e) != nullptr) return "truncated field key";
    if (dynamic_cast<const protozero::varint_too_long_exception*>(&e) != nullptr) {
        return "field key varint longer than 10 bytes";
    }
    // The key decoded fine; say what was wrong with it.
    const char* p = key;
    std::uint64_t k = 0;
    try {
        k = protozero::decode_varint(&p, end);
    } catch (const protozero::exception&) {
        return e.what();
    }
    // Cut to 32 bits before the shift, as decodeRecord does, so the message names the same tag.
    const auto tag = static_cast<std::uint32_t>(k) >> 3U;
    if (dynamic_cast<const protozero::invalid_tag_exception*>(&e) != nullptr) {
        return "invalid field number " + std::to_string(tag);
    }
    if (dynamic_cast<const protozero::unknown_pbf_wire_type_exception*>(&e) != nullptr) {
        return "field " + std::to_string(tag) + ": unsupported wire type " +
               wireTypeText(static_cast<std::uint32_t>(k & 7U));
    }
    return e.what();
}

}  // namespace

void throwEndOfData() {
    throw protozero::end_of_buffer_exception{};
}

// Skips over values while the bytes of the same key follow, storing nothing. From the first value
// of 08 01 08 02 10 05 it counts 2 and stops at key 10. The result only sizes a reservation, so a
// count that is too low costs a later reallocation, not data.
std::size_t runLength(const char* key, const char* value, const char* end, std::uint32_t wt) noexcept {
    const auto keyLength = static_cast<std::size_t>(value - key);
    std::size_t n = 0;
    const char* p = value;
    try {
        for (;;) {
            skipField(p, end, wt);
            ++n;
            if (static_cast<std::size_t>(end - p) < keyLength) break;
            for (std::size_t i = 0; i < keyLength; ++i)
                if (p[i] != key[i]) return n;
            p += keyLength;
        }
    } catch (const protozero::exception&) {
        // counted up to the malformed value
    }
    // A malformed first value leaves n at 0; the caller still asks for room for one element.
    return n == 0 ? 1 : n;
}

void throwKeyError(std::string_view record, const protozero::exception& e, const char* begin, const char* key,
                   const char* end) {
    throw DecodeError(std::string(record) + ": " + describeKeyError(e, begin, key, end));
}

// Call this only inside a catch block: the bare throw raises the current exception again to sort
// it by type, and with none active it would terminate the program. Types not caught here, such as
// bad_alloc, pass through unchanged, and decode reports that one as out of memory.
void rethrowMemberError(std::string_view record, std::string_view member, std::uint32_t tag,
                        std::uint32_t wt) {
    try {
        throw;
    } catch (const FieldError& e) {
        throw DecodeError(fieldPath(record, member, tag) + ": " + e.what());
    } catch (const protozero::exception& e) {
        throw DecodeError(fieldPath(record, member, tag) + ": " +
                          describeValueError(e, static_cast<pbf_wire_type>(wt)));
    } catch (const DecodeError& e) {
        // The inner record's error already has its path, so this level is joined with an arrow
        // instead of a colon.
        throw DecodeError(fieldPath(record, member, tag) + " > " + e.what());
    }
}

namespace {

struct ThreadSizes {
    SizeList list;
    bool taken = false;
    ~ThreadSizes();
};

thread_local ThreadSizes t_sizes;
// Set once the thread's list is gone, for an encode from a destructor that runs after it.
thread_local bool t_sizesGone = false;

ThreadSizes::~ThreadSizes() {
    // A plain bool has no destructor, so it can still be read after t_sizes is destroyed.
    t_sizesGone = true;
}

}  // namespace

void encodedSizeChanged() {
    std::fputs("record encoder: a record changed while it was being encoded\n", stderr);
    std::abort();
}

// t_sizesGone is tested first so that a destroyed t_sizes is not touched. An encode that starts
// while another on this thread holds the list uses m_own.
SizeScratch::SizeScratch() : m_list(&m_own), m_borrowed(!t_sizesGone && !t_sizes.taken) {
    if (m_borrowed) {
        t_sizes.taken = true;
        m_list = &t_sizes.list;
    }
}

SizeScratch::~SizeScratch() {
    if (!m_borrowed) return;
    // The list must go back empty: appendRecord reads sizes from its front and checks that it used
    // them all. clear keeps the capacity for the next encode.
    t_sizes.list.clear();
    // A record far larger than usual leaves no lasting memory behind.
    if (t_sizes.list.capacity() > 4096) SizeList().swap(t_sizes.list);
    t_sizes.taken = false;
}

std::string describeValueError(const protozero::exception& e, pbf_wire_type wt) {
    if (dynamic_cast<const protozero::end_of_buffer_exception*>(&e) != nullptr) {
        switch (wt) {
            case pbf_wire_type::varint:
                return "truncated varint";
            case pbf_wire_type::length_delimited:
                return "length runs past the end of the data";
            default:
                return "truncated " + std::string(wireTypeName(static_cast<std::uint32_t>(wt))) + " value";
        }
    }
    if (dynamic_cast<const protozero::varint_too_long_exception*>(&e) != nullptr) {
        return "varint longer than 10 bytes";
    }
    if (dynamic_cast<const protozero::invalid_length_exception*>(&e) != nullptr) {
        return "invalid length";
    }
    return e.what();
}

std::string describeKeyError(const protozero::exception& e, const char* begin, const char* key,
                             const char* end) {
    // For a nested record, begin is the start of its own body, so the offset counts from there and
    // not from the start of the frame.
    return describeKey(e, key, end) + " at byte " + std::to_string(key - begin);
}

std::string fieldPath(std::string_view record, std::string_view member, std::uint32_t tag) {
    std::string s(record);
    s += '.';
    // An empty member name means an unknown field was being skipped, giving for example
    // "MessageVO.<unknown field 12>".
    if (member.empty()) {
        s += "<unknown field " + std::to_string(tag) + ">";
    } else {
        s += member;
    }
    return s;
}

std::string depthError(std::string_view record) {
    return std::string(record) + ": records nested more than " + std::to_string(kMaxRecordDepth) + " deep";
}

std::string outOfMemory(std::string_view record) {
    return std::string(record) + ": out of memory while decoding";
}

// The caller must have left 4 bytes free just before bodyStart, as encodeFramed does. A 300-byte
// body gets 00 00 01 2C.
void putLengthPrefix(std::string& out, std::size_t bodyStart) {
    const std::size_t n = out.size() - bodyStart;
    // StripLength reads the prefix as a signed number, so a larger size would come back negative
    // and be refused.
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("encoded record too large for a 32-bit length prefix");
    }
    const auto len = static_cast<std::uint32_t>(n);
    char* p = out.data() + bodyStart - 4;
    p[0] = static_cast<char>(len >> 24U);
    p[1] = static_cast<char>(len >> 16U);
    p[2] = static_cast<char>(len >> 8U);
    p[3] = static_cast<char>(len);
}

}  // namespace net::detail
