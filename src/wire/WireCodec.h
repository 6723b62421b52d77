#pragma once

// The one codec of every server record (see WireRecord.h for how a record is declared).
//
// Encoding: a non-list member equal to its zero default is not written; an absent nested record is
// not written, a present one always is (even when empty); list elements are always written, one
// tag-value pair each, never packed; unknown fields go back out unchanged after the known ones.
// Decoding accepts packed lists, lets a repeated scalar overwrite and a repeated nested record merge,
// and fails with a readable error on malformed input; it never throws.

#include <protozero/byteswap.hpp>
#include <protozero/exception.hpp>
#include <protozero/types.hpp>
#include <protozero/varint.hpp>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "wire/DecodeResult.h"
#include "wire/WireRecord.h"

namespace net {

template <class T>
concept WireRecord = requires(T& t) {
    T::wireName;
    T::wireMemberCount;
    t.unknownFields;
};

// Deeper nesting is refused: a chain of self-nesting records in a hostile frame would otherwise
// recurse until the stack runs out.
inline constexpr int kMaxRecordDepth = 100;

namespace detail {

// The small steps of the codec are forced inline: as calls, they keep the read position in memory.
#define WIRE_INLINE [[gnu::always_inline]] inline
#define WIRE_INLINE_LAMBDA __attribute__((always_inline))

// A decoding failure with its full path ("MessageVO.data > ParamVO.intValues: truncated varint").
class DecodeError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A failure of one field's value; the record decoder adds which record and member it was.
class FieldError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

using protozero::pbf_wire_type;

template <class>
inline constexpr bool kUnsupported = false;

template <class T>
struct VectorTraits : std::false_type {};
template <class E, class A>
struct VectorTraits<std::vector<E, A>> : std::true_type {
    using Element = E;
};

template <class T>
struct NestedTraits : std::false_type {};
template <class R>
struct NestedTraits<std::optional<R>> : std::true_type {
    using Record = R;
};
template <class R>
struct NestedTraits<Box<R>> : std::true_type {
    using Record = R;
};

template <class E>
inline constexpr bool kIsNumber =
    std::is_same_v<E, std::int32_t> || std::is_same_v<E, std::int64_t> || std::is_same_v<E, bool> ||
    std::is_same_v<E, float> || std::is_same_v<E, double>;

template <class E>
constexpr pbf_wire_type wireTypeOf() {
    if constexpr (std::is_same_v<E, float>) {
        return pbf_wire_type::fixed32;
    } else if constexpr (std::is_same_v<E, double>) {
        return pbf_wire_type::fixed64;
    } else if constexpr (kIsNumber<E>) {
        return pbf_wire_type::varint;
    } else {
        return pbf_wire_type::length_delimited;
    }
}

std::string describeValueError(const protozero::exception& e, pbf_wire_type wt);
std::string describeKeyError(const protozero::exception& e, const char* begin, const char* key,
                             const char* end);
std::string fieldPath(std::string_view record, std::string_view member, std::uint32_t tag);
std::string depthError(std::string_view record);

// ---- encoding ----
//
// Two passes, as protobuf runtimes do: the first sums the size of every record, nested ones
// included, and notes each nested size in visiting order; the second writes into output sized once,
// reading the nested lengths back in the same order. No body is ever moved to make room for its
// length.

using SizeList = std::vector<std::size_t>;

inline constexpr std::size_t varintSize(std::uint64_t v) {
    return (static_cast<std::size_t>(std::bit_width(v | 1U)) * 9U + 64U) / 64U;
}

inline constexpr std::uint32_t keyOf(std::uint32_t tag, pbf_wire_type wt) {
    return (tag << 3U) | static_cast<std::uint32_t>(wt);
}

WIRE_INLINE char* putVarint(char* p, std::uint64_t v) {
    return p + protozero::add_varint_to_buffer(p, v);
}

template <class E>
WIRE_INLINE char* putFixed(char* p, E v) {
#if PROTOZERO_BYTE_ORDER != PROTOZERO_LITTLE_ENDIAN
    protozero::byteswap_inplace(&v);
#endif
    std::memcpy(p, &v, sizeof(E));
    return p + sizeof(E);
}

// The varint a number is written as: int32 sign-extended, so a negative one takes ten bytes.
template <class E>
WIRE_INLINE std::uint64_t varintOf(E v) {
    if constexpr (std::is_same_v<E, bool>) {
        return v ? 1U : 0U;
    } else {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
    }
}

template <WireRecord R>
std::size_t recordSize(const R& rec, SizeList& sizes);

template <WireRecord R>
char* writeRecord(char* p, const R& rec, const std::size_t*& sizes);

// Size of one value (key included).
template <class E>
WIRE_INLINE std::size_t elementSize(std::uint32_t tag, const E& v, SizeList& sizes) {
    if constexpr (std::is_same_v<E, float> || std::is_same_v<E, double>) {
        return varintSize(keyOf(tag, wireTypeOf<E>())) + sizeof(E);
    } else if constexpr (kIsNumber<E>) {
        return varintSize(keyOf(tag, pbf_wire_type::varint)) + varintSize(varintOf(v));
    } else if constexpr (std::is_same_v<E, std::string>) {
        return varintSize(keyOf(tag, pbf_wire_type::length_delimited)) + varintSize(v.size()) + v.size();
    } else if constexpr (WireRecord<E>) {
        const std::size_t slot = sizes.size();
        sizes.push_back(0);
        const std::size_t n = recordSize(v, sizes);
        sizes[slot] = n;
        return varintSize(keyOf(tag, pbf_wire_type::length_delimited)) + varintSize(n) + n;
    } else {
        static_assert(kUnsupported<E>, "unsupported wire member type");
    }
}

template <class E>
WIRE_INLINE char* putElement(char* p, std::uint32_t tag, const E& v, const std::size_t*& sizes) {
    if constexpr (std::is_same_v<E, float> || std::is_same_v<E, double>) {
        p = putVarint(p, keyOf(tag, wireTypeOf<E>()));
        return putFixed(p, v);
    } else if constexpr (kIsNumber<E>) {
        p = putVarint(p, keyOf(tag, pbf_wire_type::varint));
        return putVarint(p, varintOf(v));
    } else if constexpr (std::is_same_v<E, std::string>) {
        p = putVarint(p, keyOf(tag, pbf_wire_type::length_delimited));
        p = putVarint(p, v.size());
        if (!v.empty()) std::memcpy(p, v.data(), v.size());
        return p + v.size();
    } else if constexpr (WireRecord<E>) {
        p = putVarint(p, keyOf(tag, pbf_wire_type::length_delimited));
        p = putVarint(p, *sizes++);
        return writeRecord(p, v, sizes);
    } else {
        static_assert(kUnsupported<E>, "unsupported wire member type");
    }
}

// Whether a non-list member is written: defaults are not, a present nested record always is.
template <class M>
WIRE_INLINE bool isWritten(const M& m) {
    if constexpr (NestedTraits<M>::value) {
        return static_cast<bool>(m);
    } else if constexpr (std::is_same_v<M, std::string>) {
        return !m.empty();
    } else {
        return m != M{};
    }
}

// The value a non-list member writes: a nested record's own, or the member itself.
template <class M>
WIRE_INLINE const auto& writtenValue(const M& m) {
    if constexpr (NestedTraits<M>::value) {
        return *m;
    } else {
        return m;
    }
}

template <class M>
WIRE_INLINE std::size_t memberSize(std::uint32_t tag, const M& m, SizeList& sizes) {
    if constexpr (VectorTraits<M>::value) {
        using E = typename VectorTraits<M>::Element;
        if constexpr (std::is_same_v<E, float> || std::is_same_v<E, double>) {
            return m.size() * elementSize<E>(tag, E{}, sizes);
        } else {
            std::size_t n = 0;
            for (const auto& e : m)
                n += elementSize<E>(tag, e, sizes);
            return n;
        }
    } else {
        return isWritten(m) ? elementSize(tag, writtenValue(m), sizes) : 0;
    }
}

template <class M>
WIRE_INLINE char* putMember(char* p, std::uint32_t tag, const M& m, const std::size_t*& sizes) {
    if constexpr (VectorTraits<M>::value) {
        using E = typename VectorTraits<M>::Element;
        for (const auto& e : m)
            p = putElement<E>(p, tag, e, sizes);
        return p;
    } else {
        return isWritten(m) ? putElement(p, tag, writtenValue(m), sizes) : p;
    }
}

template <WireRecord R>
std::size_t recordSize(const R& rec, SizeList& sizes) {
    std::size_t n = rec.unknownFields.size();
    R::wireVisit(
        rec, [&](std::uint32_t tag, const auto& m) WIRE_INLINE_LAMBDA { n += memberSize(tag, m, sizes); });
    return n;
}

template <WireRecord R>
char* writeRecord(char* p, const R& rec, const std::size_t*& sizes) {
    R::wireVisit(
        rec, [&](std::uint32_t tag, const auto& m) WIRE_INLINE_LAMBDA { p = putMember(p, tag, m, sizes); });
    if (!rec.unknownFields.empty()) {
        std::memcpy(p, rec.unknownFields.data(), rec.unknownFields.size());
        p += rec.unknownFields.size();
    }
    return p;
}

// The per-thread list of nested sizes, kept between encodes so that it allocates once.
class SizeScratch {
public:
    SizeScratch();
    ~SizeScratch();
    SizeScratch(const SizeScratch&) = delete;
    SizeScratch& operator=(const SizeScratch&) = delete;
    SizeList& list() { return *m_list; }

private:
    SizeList* m_list;
    SizeList m_own;  // when the thread's list is taken already
    bool m_borrowed;
};

[[noreturn]] void encodedSizeChanged();

// Appends the encoding of `rec` to `out`, growing it once; `reserveFront` bytes of room are
// left zero before the encoding.
template <WireRecord R>
void appendRecord(std::string& out, const R& rec, std::size_t reserveFront) {
    SizeScratch scratch;
    SizeList& sizes = scratch.list();
    const std::size_t n = recordSize(rec, sizes);
    const std::size_t start = out.size();
    out.resize(start + reserveFront + n);
    const std::size_t* next = sizes.data();
    char* const body = out.data() + start + reserveFront;
    char* const stop = writeRecord(body, rec, next);
    // The passes cannot disagree for a record left alone while it is encoded; one changed under it
    // may have been written past the output already, so stop here rather than go on.
    if (stop != body + n || next != sizes.data() + sizes.size()) [[unlikely]]
        encodedSizeChanged();
}

// ---- decoding ----
//
// A cursor over the bytes with the common short varints read inline. Malformed input throws
// protozero's exceptions, which the record decoder turns into a message with the field's path.

[[noreturn]] void throwEndOfData();

WIRE_INLINE std::uint64_t readVarint(const char*& p, const char* end) {
    if (p != end) {
        const auto b0 = static_cast<unsigned char>(p[0]);
        if (b0 < 0x80U) {
            ++p;
            return b0;
        }
        if (end - p >= 2) {
            const auto b1 = static_cast<unsigned char>(p[1]);
            if (b1 < 0x80U) {
                p += 2;
                return (b0 & 0x7FU) | (static_cast<std::uint64_t>(b1) << 7U);
            }
        }
    }
    return protozero::decode_varint(&p, end);
}

// The bytes of a length-delimited value whose length starts at `p`; `p` moves past them.
WIRE_INLINE std::string_view readDelimited(const char*& p, const char* end) {
    const std::uint64_t n = readVarint(p, end);
    if (n > static_cast<std::uint64_t>(end - p)) throwEndOfData();
    const std::string_view v{p, static_cast<std::size_t>(n)};
    p += n;
    return v;
}

template <class E>
WIRE_INLINE E readFixed(const char*& p, const char* end) {
    if (end - p < static_cast<std::ptrdiff_t>(sizeof(E))) throwEndOfData();
    E x;
    std::memcpy(&x, p, sizeof(E));
#if PROTOZERO_BYTE_ORDER != PROTOZERO_LITTLE_ENDIAN
    protozero::byteswap_inplace(&x);
#endif
    p += sizeof(E);
    return x;
}

// Moves `p` past a value of wire type `wt` (one of 0, 1, 2, 5).
WIRE_INLINE void skipField(const char*& p, const char* end, std::uint32_t wt) {
    switch (wt) {
        case 0:
            readVarint(p, end);
            return;
        case 1:
            readFixed<std::uint64_t>(p, end);
            return;
        case 2:
            readDelimited(p, end);
            return;
        default:
            readFixed<std::uint32_t>(p, end);
            return;
    }
}

template <class E>
WIRE_INLINE E readNumber(const char*& p, const char* end) {
    if constexpr (std::is_same_v<E, float> || std::is_same_v<E, double>) {
        return readFixed<E>(p, end);
    } else if constexpr (std::is_same_v<E, bool>) {
        return readVarint(p, end) != 0;
    } else {
        return static_cast<E>(readVarint(p, end));  // int32: the low 32 bits, as every runtime reads it
    }
}

template <WireRecord R>
void decodeRecord(R& rec, const char* begin, const char* end, int depth);

// Room for `extra` more elements; growing at least twofold keeps a list that arrives in many
// small chunks from being copied once per chunk.
template <class V>
WIRE_INLINE void makeRoom(V& v, std::size_t extra) {
    if (v.capacity() - v.size() >= extra) return;
    v.reserve(std::max(v.size() + extra, 2 * v.size()));
}

template <class E>
void readPacked(std::vector<E>& out, std::string_view v) {
    const char* p = v.data();
    const char* const end = p + v.size();
    if constexpr (std::is_same_v<E, float> || std::is_same_v<E, double>) {
        if (v.size() % sizeof(E) != 0)
            throw FieldError("packed list length is not a multiple of the element size");
        makeRoom(out, v.size() / sizeof(E));
        while (p != end)
            out.push_back(readFixed<E>(p, end));
    } else {
        // Every varint ends in exactly one byte below 0x80, so that count is the element count.
        const auto count = static_cast<std::size_t>(
            std::count_if(p, end, [](char c) { return static_cast<unsigned char>(c) < 0x80U; }));
        makeRoom(out, count);
        try {
            while (p != end)
                out.push_back(readNumber<E>(p, end));
        } catch (const protozero::end_of_buffer_exception&) {
            throw FieldError("packed list ends inside a varint");
        }
    }
}

// How many values of the list whose first value starts at `value` (after the key at `key`) follow
// one another, counting that one: lists are written as one run, so this sizes them before they are
// filled. A malformed value ends the count; the decoder reports it when it gets there.
std::size_t runLength(const char* key, const char* value, const char* end, std::uint32_t wt) noexcept;

template <class V>
WIRE_INLINE void reserveRun(V& v, const char* key, const char* value, const char* end, std::uint32_t wt) {
    if (v.size() == v.capacity()) makeRoom(v, runLength(key, value, end, wt));
}

// Whether a member reads a value of wire type `wt`; any other value of its tag is kept as an
// unknown field, as protobuf runtimes do.
template <class M>
constexpr bool acceptsWireType(std::uint32_t wt) {
    constexpr auto delimited = static_cast<std::uint32_t>(pbf_wire_type::length_delimited);
    if constexpr (VectorTraits<M>::value) {
        using E = typename VectorTraits<M>::Element;
        if constexpr (kIsNumber<E>) {
            return wt == static_cast<std::uint32_t>(wireTypeOf<E>()) || wt == delimited;  // packed or not
        } else {
            return wt == delimited;
        }
    } else if constexpr (NestedTraits<M>::value) {
        return wt == delimited;
    } else {
        return wt == static_cast<std::uint32_t>(wireTypeOf<M>());
    }
}

// Reads the value of member `m` at `p` (its key at `key`, its wire type accepted); answers where
// the value ends.
template <class M>
WIRE_INLINE const char* decodeMember(M& m, const char* key, const char* p, const char* end, std::uint32_t wt,
                                     int depth) {
    if constexpr (VectorTraits<M>::value) {
        using E = typename VectorTraits<M>::Element;
        if constexpr (WireRecord<E>) {
            reserveRun(m, key, p, end, wt);
            const std::string_view v = readDelimited(p, end);
            decodeRecord(m.emplace_back(), v.data(), v.data() + v.size(), depth + 1);
        } else if constexpr (std::is_same_v<E, std::string>) {
            reserveRun(m, key, p, end, wt);
            const std::string_view v = readDelimited(p, end);
            m.emplace_back(v);
        } else if constexpr (kIsNumber<E>) {
            if (wt == static_cast<std::uint32_t>(pbf_wire_type::length_delimited)) {
                readPacked(m, readDelimited(p, end));
            } else {
                reserveRun(m, key, p, end, wt);
                m.push_back(readNumber<E>(p, end));
            }
        } else {
            static_assert(kUnsupported<E>, "unsupported wire list element type");
        }
    } else if constexpr (NestedTraits<M>::value) {
        const std::string_view v = readDelimited(p, end);
        if (!m) m.emplace();  // a repeated nested record merges into the first
        decodeRecord(*m, v.data(), v.data() + v.size(), depth + 1);
    } else if constexpr (std::is_same_v<M, std::string>) {
        const std::string_view v = readDelimited(p, end);
        m.assign(v.data(), v.size());
    } else if constexpr (kIsNumber<M>) {
        m = readNumber<M>(p, end);
    } else {
        static_assert(kUnsupported<M>, "unsupported wire member type");
    }
    return p;
}

// The field numbers protobuf reserves for itself; a reader keeps such fields as unknown ones.
inline bool isReservedTag(std::uint32_t tag) {
    return tag >= 19000 && tag <= 19999;
}

// The record decoder's cold paths: a refused key, and the path added to a member's failure.
[[noreturn]] void throwKeyError(std::string_view record, const protozero::exception& e, const char* begin,
                                const char* key, const char* end);
[[noreturn]] void rethrowMemberError(std::string_view record, std::string_view member, std::uint32_t tag,
                                     std::uint32_t wt);

template <WireRecord R>
void decodeRecord(R& rec, const char* begin, const char* end, int depth) {
    if (depth > kMaxRecordDepth) throw DecodeError(depthError(R::wireName));
    const char* p = begin;
    while (p != end) {
        const char* const key = p;
        std::uint64_t k = 0;
        try {
            k = readVarint(p, end);
        } catch (const protozero::exception& e) {
            throwKeyError(R::wireName, e, begin, key, end);
        }
        const auto key32 = static_cast<std::uint32_t>(k);  // wider keys are cut, as protozero reads them
        const std::uint32_t tag = key32 >> 3U;
        const std::uint32_t wt = key32 & 7U;
        const bool readableType = wt == 0 || wt == 1 || wt == 2 || wt == 5;
        if (tag == 0 || isReservedTag(tag)) [[unlikely]] {
            // A reserved number goes on as an unknown field; 0, a wider key or a group is refused.
            if (tag == 0 || k > std::numeric_limits<std::uint32_t>::max() || !readableType)
                throwKeyError(R::wireName, protozero::invalid_tag_exception{}, begin, key, end);
        } else if (!readableType) [[unlikely]] {
            throwKeyError(R::wireName, protozero::unknown_pbf_wire_type_exception{}, begin, key, end);
        }
        bool known = false;  // a member of this tag that reads this wire type
        if (tag <= R::wireMemberCount) {
            try {
                R::wireAt(rec, tag, [&](auto& m) WIRE_INLINE_LAMBDA {
                    known = acceptsWireType<std::remove_cvref_t<decltype(m)>>(wt);
                    if (known) p = decodeMember(m, key, p, end, wt, depth);
                });
            } catch (...) {
                rethrowMemberError(R::wireName, R::wireMemberNames[tag - 1], tag, wt);
            }
        }
        if (!known) {
            try {
                skipField(p, end, wt);
            } catch (...) {
                rethrowMemberError(R::wireName, {}, tag, wt);
            }
            rec.unknownFields.append(key, static_cast<std::size_t>(p - key));
        }
    }
}

std::string outOfMemory(std::string_view record);
void putLengthPrefix(std::string& out, std::size_t bodyStart);

}  // namespace detail

// Appends the encoding of `rec` to `out`, which must not be a member of `rec` (it is grown once,
// between measuring the record and writing it).
template <WireRecord R>
void encodeTo(std::string& out, const R& rec) {
    detail::appendRecord(out, rec, 0);
}

template <WireRecord R>
std::string encode(const R& rec) {
    std::string out;
    encodeTo(out, rec);
    return out;
}

// A 4-byte big-endian length and the encoding: the outbound socket frame and HTTP body.
template <WireRecord R>
std::string encodeFramed(const R& rec) {
    std::string out;
    detail::appendRecord(out, rec, 4);
    detail::putLengthPrefix(out, 4);
    return out;
}

// Decodes one record from `bytes` (no length prefix). Empty input is a record with all defaults.
// The record is decoded where the result holds it: nothing is moved on the way out.
template <WireRecord R>
DecodeResult<R> decode(std::string_view bytes) {
    DecodeResult<R> out{std::in_place};
    try {
        detail::decodeRecord(*out, bytes.data(), bytes.data() + bytes.size(), 0);
    } catch (const std::bad_alloc&) {
        out.fail(detail::outOfMemory(R::wireName));
    } catch (const std::exception& e) {
        out.fail(e.what());
    }
    return out;
}

}  // namespace net

#undef WIRE_INLINE
#undef WIRE_INLINE_LAMBDA
