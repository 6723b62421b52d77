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
#include <protozero/pbf_reader.hpp>
#include <protozero/pbf_writer.hpp>
#include <protozero/varint.hpp>

#include <cstdint>
#include <cstring>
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

// A decoding failure with its full path ("MessageVO.data > ParamVO.intValues: truncated varint").
class DecodeError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A failure of one field's value; the record decoder adds which record and member it was.
class FieldError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

using protozero::pbf_wire_type;
using Writer = protozero::pbf_writer;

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

[[noreturn]] void throwWireType(pbf_wire_type got, pbf_wire_type expected);
std::string describeValueError(const protozero::exception& e, pbf_wire_type wt);
std::string describeKeyError(const protozero::exception& e, const char* begin, const char* key,
                             const char* end);
std::string fieldPath(std::string_view record, std::string_view member, std::uint32_t tag);
std::string depthError(std::string_view record);

// ---- encoding ----

template <WireRecord R>
void encodeFields(Writer& w, std::string& buf, const R& rec);

template <WireRecord R>
void encodeNested(Writer& w, std::string& buf, protozero::pbf_tag_type tag, const R& rec) {
    const std::size_t before = buf.size();
    {
        Writer sub{w, tag};
        encodeFields(sub, buf, rec);
        sub.commit();  // drops the field when nothing was written...
    }
    if (buf.size() == before) w.add_bytes(tag, "", 0);  // ...but a present record is always sent
}

template <class E>
void putElement(Writer& w, std::string& buf, protozero::pbf_tag_type tag, const E& v) {
    if constexpr (std::is_same_v<E, std::int32_t>) {
        w.add_int32(tag, v);  // negative: sign-extended, ten bytes
    } else if constexpr (std::is_same_v<E, std::int64_t>) {
        w.add_int64(tag, v);
    } else if constexpr (std::is_same_v<E, bool>) {
        w.add_bool(tag, v);
    } else if constexpr (std::is_same_v<E, float>) {
        w.add_float(tag, v);
    } else if constexpr (std::is_same_v<E, double>) {
        w.add_double(tag, v);
    } else if constexpr (std::is_same_v<E, std::string>) {
        w.add_bytes(tag, v.data(), v.size());
    } else if constexpr (WireRecord<E>) {
        encodeNested(w, buf, tag, v);
    } else {
        static_assert(kUnsupported<E>, "unsupported wire member type");
    }
}

template <class M>
void encodeMember(Writer& w, std::string& buf, protozero::pbf_tag_type tag, const M& m) {
    if constexpr (VectorTraits<M>::value) {
        using E = typename VectorTraits<M>::Element;
        for (const auto& e : m)
            putElement<E>(w, buf, tag, e);
    } else if constexpr (NestedTraits<M>::value) {
        if (m) putElement<typename NestedTraits<M>::Record>(w, buf, tag, *m);
    } else if constexpr (std::is_same_v<M, std::string>) {
        if (!m.empty()) putElement<M>(w, buf, tag, m);
    } else {
        if (m != M{}) putElement<M>(w, buf, tag, m);
    }
}

template <WireRecord R>
void encodeFields(Writer& w, std::string& buf, const R& rec) {
    R::wireVisit(rec, [&](std::uint32_t tag, const auto& m) { encodeMember(w, buf, tag, m); });
    buf.append(rec.unknownFields);  // `w` writes into `buf` itself, so this lands inside the record
}

// ---- decoding ----

template <WireRecord R>
void decodeRecord(R& rec, protozero::data_view bytes, int depth);

template <class E>
E readNumber(protozero::pbf_reader& r) {
    if constexpr (std::is_same_v<E, std::int32_t>) {
        return r.get_int32();
    } else if constexpr (std::is_same_v<E, std::int64_t>) {
        return r.get_int64();
    } else if constexpr (std::is_same_v<E, bool>) {
        return r.get_uint64() != 0;  // not get_bool(): it peeks a byte before checking the end
    } else if constexpr (std::is_same_v<E, float>) {
        return r.get_float();
    } else {
        return r.get_double();
    }
}

template <class E>
void readPacked(std::vector<E>& out, protozero::data_view v) {
    const char* p = v.data();
    const char* const end = p + v.size();
    if constexpr (std::is_same_v<E, float> || std::is_same_v<E, double>) {
        if (v.size() % sizeof(E) != 0)
            throw FieldError("packed list length is not a multiple of the element size");
        for (; p != end; p += sizeof(E)) {
            E x;
            std::memcpy(&x, p, sizeof(E));
#if PROTOZERO_BYTE_ORDER != PROTOZERO_LITTLE_ENDIAN
            protozero::byteswap_inplace(&x);
#endif
            out.push_back(x);
        }
    } else {
        try {
            while (p != end) {
                const std::uint64_t x = protozero::decode_varint(&p, end);
                if constexpr (std::is_same_v<E, bool>) {
                    out.push_back(x != 0);
                } else {
                    out.push_back(static_cast<E>(x));
                }
            }
        } catch (const protozero::end_of_buffer_exception&) {
            throw FieldError("packed list ends inside a varint");
        }
    }
}

inline void expectWireType(pbf_wire_type got, pbf_wire_type expected) {
    if (got != expected) throwWireType(got, expected);
}

// Whether a member reads a value of wire type `wt`; any other value of its tag is kept as an
// unknown field, as protobuf runtimes do.
template <class M>
constexpr bool acceptsWireType(pbf_wire_type wt) {
    if constexpr (VectorTraits<M>::value) {
        using E = typename VectorTraits<M>::Element;
        if constexpr (kIsNumber<E>) {
            return wt == wireTypeOf<E>() || wt == pbf_wire_type::length_delimited;  // packed or not
        } else {
            return wt == pbf_wire_type::length_delimited;
        }
    } else if constexpr (NestedTraits<M>::value) {
        return wt == pbf_wire_type::length_delimited;
    } else {
        return wt == wireTypeOf<M>();
    }
}

// Skips the value of a field whose key ends at `p`; answers where the field ends.
const char* skipValue(const char* p, const char* end, std::uint32_t wireType);

// The field numbers protobuf reserves for itself; a reader keeps such fields as unknown ones.
inline bool isReservedTag(std::uint32_t tag) {
    return tag >= 19000 && tag <= 19999;
}

// Reads the key at `key` again after the reader refused it; answers the field's tag and wire
// type when the key was refused only for a reserved field number.
std::optional<std::pair<std::uint32_t, std::uint32_t>> reservedKey(const char* key, const char* end,
                                                                   const char** valueStart);

template <WireRecord N>
void decodeNested(N& rec, protozero::pbf_reader& r, int depth) {
    expectWireType(r.wire_type(), pbf_wire_type::length_delimited);
    decodeRecord(rec, r.get_view(), depth + 1);
}

template <class M>
void decodeMember(M& m, protozero::pbf_reader& r, int depth) {
    if constexpr (VectorTraits<M>::value) {
        using E = typename VectorTraits<M>::Element;
        if constexpr (WireRecord<E>) {
            decodeNested(m.emplace_back(), r, depth);
        } else if constexpr (std::is_same_v<E, std::string>) {
            expectWireType(r.wire_type(), pbf_wire_type::length_delimited);
            const auto v = r.get_view();
            m.emplace_back(v.data(), v.size());
        } else if constexpr (kIsNumber<E>) {
            if (r.wire_type() == wireTypeOf<E>()) {
                m.push_back(readNumber<E>(r));
            } else if (r.wire_type() == pbf_wire_type::length_delimited) {
                readPacked(m, r.get_view());
            } else {
                throwWireType(r.wire_type(), wireTypeOf<E>());
            }
        } else {
            static_assert(kUnsupported<E>, "unsupported wire list element type");
        }
    } else if constexpr (NestedTraits<M>::value) {
        if (!m) m.emplace();  // a repeated nested record merges into the first
        decodeNested(*m, r, depth);
    } else if constexpr (std::is_same_v<M, std::string>) {
        expectWireType(r.wire_type(), pbf_wire_type::length_delimited);
        const auto v = r.get_view();
        m.assign(v.data(), v.size());
    } else if constexpr (kIsNumber<M>) {
        expectWireType(r.wire_type(), wireTypeOf<M>());
        m = readNumber<M>(r);
    } else {
        static_assert(kUnsupported<M>, "unsupported wire member type");
    }
}

template <WireRecord R>
void decodeRecord(R& rec, protozero::data_view bytes, int depth) {
    if (depth > kMaxRecordDepth) throw DecodeError(depthError(R::wireName));
    const char* const end = bytes.data() + bytes.size();
    protozero::pbf_reader r{bytes};
    for (;;) {
        const char* const key = r.data().data();
        try {
            if (!r.next()) break;
        } catch (const protozero::invalid_tag_exception& e) {
            // The reader refuses reserved numbers outright: skip the field by hand and read on after it.
            const char* value = nullptr;
            const auto reserved = reservedKey(key, end, &value);
            if (!reserved) {
                throw DecodeError(std::string(R::wireName) + ": " +
                                  describeKeyError(e, bytes.data(), key, end));
            }
            const char* next = nullptr;
            try {
                next = skipValue(value, end, reserved->second);
            } catch (const FieldError& fe) {
                throw DecodeError(fieldPath(R::wireName, {}, reserved->first) + ": " + fe.what());
            }
            rec.unknownFields.append(key, static_cast<std::size_t>(next - key));
            r = protozero::pbf_reader{protozero::data_view{next, static_cast<std::size_t>(end - next)}};
            continue;
        } catch (const protozero::exception& e) {
            throw DecodeError(std::string(R::wireName) + ": " + describeKeyError(e, bytes.data(), key, end));
        }
        const std::uint32_t tag = r.tag();
        bool known = false;  // a member of this tag that reads this wire type
        if (tag <= R::wireMemberCount) {
            try {
                R::wireAt(rec, tag, [&](auto& m) {
                    known = acceptsWireType<std::remove_cvref_t<decltype(m)>>(r.wire_type());
                    if (known) decodeMember(m, r, depth);
                });
            } catch (const FieldError& e) {
                throw DecodeError(fieldPath(R::wireName, R::wireMemberNames[tag - 1], tag) + ": " + e.what());
            } catch (const protozero::exception& e) {
                throw DecodeError(fieldPath(R::wireName, R::wireMemberNames[tag - 1], tag) + ": " +
                                  describeValueError(e, r.wire_type()));
            } catch (const DecodeError& e) {
                throw DecodeError(fieldPath(R::wireName, R::wireMemberNames[tag - 1], tag) + " > " +
                                  e.what());
            }
        }
        if (!known) {
            try {
                r.skip();
            } catch (const protozero::exception& e) {
                throw DecodeError(fieldPath(R::wireName, {}, tag) + ": " +
                                  describeValueError(e, r.wire_type()));
            }
            rec.unknownFields.append(key, static_cast<std::size_t>(r.data().data() - key));
        }
    }
}

std::string outOfMemory(std::string_view record);
void putLengthPrefix(std::string& out, std::size_t bodyStart);

}  // namespace detail

// Appends the encoding of `rec` to `out`.
template <WireRecord R>
void encodeTo(std::string& out, const R& rec) {
    detail::Writer w{out};
    detail::encodeFields(w, out, rec);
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
    std::string out(4, '\0');
    encodeTo(out, rec);
    detail::putLengthPrefix(out, 4);
    return out;
}

// Decodes one record from `bytes` (no length prefix). Empty input is a record with all defaults.
template <WireRecord R>
DecodeResult<R> decode(std::string_view bytes) {
    R rec;
    try {
        detail::decodeRecord(rec, protozero::data_view{bytes.data(), bytes.size()}, 0);
    } catch (const std::bad_alloc&) {
        return DecodeResult<R>::failure(detail::outOfMemory(R::wireName));
    } catch (const std::exception& e) {
        return DecodeResult<R>::failure(e.what());
    }
    return DecodeResult<R>(std::move(rec));
}

}  // namespace net
