/*
 * Checks that a record type and a protobuf message type agree, copies values either way between
 * them, and names the first member in which two records differ. All of it runs on wireVisit, which
 * hands each member with its tag to a generic lambda; the member's type then picks the list,
 * optional or plain branch at compile time. checkSchema has to pass before fromMessage or
 * toMessage is used, because those look fields up by number and use the result unchecked. Schema
 * mismatches and unknown protobuf fields throw MirrorError, while differences come back as text.
 */
#pragma once

// Moves values between the records and the generated messages through protobuf's reflection, and
// finds where two records differ. Member by member, driven by the record's member table, so no
// member can be forgotten; slow, and only used by the start-up checks.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstdint>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "wire/WireCodec.h"
#include "wire/WireRecord.h"

namespace bench {

template <class T>
concept Record = net::WireRecord<T>;

// The codec's own reading of a member type: a list, or an optional nested record.
template <class T>
using ListOf = net::detail::VectorTraits<T>;
template <class T>
using NestedOf = net::detail::NestedTraits<T>;

// What one field of a member holds: the element of a list, the record of an optional one.
template <class M>
auto elementOf() {
    // Only the return type matters: ElementOf reads it through decltype and the body never runs. A
    // list of int32_t gives int32_t, an optional record gives the record, and any other type gives
    // itself.
    if constexpr (ListOf<M>::value) {
        return std::type_identity<typename ListOf<M>::Element>{};
    } else if constexpr (NestedOf<M>::value) {
        return std::type_identity<typename NestedOf<M>::Record>{};
    } else {
        return std::type_identity<M>{};
    }
}
template <class M>
using ElementOf = typename decltype(elementOf<M>())::type;

class MirrorError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The root has an empty path and gets no leading dot: "" and "user" give "user", then "user" and
// "id" give "user.id".
inline std::string joinPath(const std::string& path, const char* member) {
    return path.empty() ? std::string(member) : path + "." + member;
}

// ---- schema ----

template <class E>
constexpr google::protobuf::FieldDescriptor::CppType cppTypeOf() {
    using F = google::protobuf::FieldDescriptor;
    // The match is on the exact type, so an unsigned member, for instance, falls through to the
    // last branch and stops the build there.
    if constexpr (std::is_same_v<E, std::int32_t>) {
        return F::CPPTYPE_INT32;
    } else if constexpr (std::is_same_v<E, std::int64_t>) {
        return F::CPPTYPE_INT64;
    } else if constexpr (std::is_same_v<E, bool>) {
        return F::CPPTYPE_BOOL;
    } else if constexpr (std::is_same_v<E, float>) {
        return F::CPPTYPE_FLOAT;
    } else if constexpr (std::is_same_v<E, double>) {
        return F::CPPTYPE_DOUBLE;
    } else if constexpr (std::is_same_v<E, std::string>) {
        return F::CPPTYPE_STRING;
    } else {
        // The condition depends on E, so it is evaluated only when this branch is instantiated,
        // not for the types handled above.
        static_assert(Record<E>, "member type without a message counterpart");
        return F::CPPTYPE_MESSAGE;
    }
}

// Throws unless the message has exactly the record's members: same numbers, names, kinds, and
// lists unpacked (the codec writes them unpacked, so packed ones could never give the same bytes).
template <Record R>
void checkSchema(const google::protobuf::Descriptor* d, const std::string& path,
                 std::set<const google::protobuf::Descriptor*>& seen) {
    // The descriptor is marked before its fields are visited, so a message type that contains
    // itself ends the recursion here. A type used in several places is checked once, under the
    // first path that reaches it.
    if (!seen.insert(d).second) return;
    const std::string where = path.empty() ? d->full_name() : path + " (" + d->full_name() + ")";
    // Comparing the counts catches message fields the record lacks. The visit below goes from
    // record to message only and would never meet them.
    if (d->field_count() != static_cast<int>(R::wireMemberCount)) {
        throw MirrorError(where + ": " + std::to_string(d->field_count()) + " fields against " +
                          std::to_string(R::wireMemberCount) + " record members");
    }
    // wireVisit needs an object, but only the types of its members are used; the values are
    // ignored.
    const R probe{};
    R::wireVisit(probe, [&](std::uint32_t tag, const auto& member) {
        using M = std::remove_cvref_t<decltype(member)>;
        using E = ElementOf<M>;
        // Names are indexed by tag less one, which relies on the tags starting at 1 and matching
        // the order of the name table.
        const char* name = R::wireMemberNames[tag - 1];
        const std::string at = joinPath(path, name);
        const google::protobuf::FieldDescriptor* f = d->FindFieldByNumber(static_cast<int>(tag));
        // This test must come first, as the checks after it dereference f.
        if (f == nullptr) throw MirrorError(at + ": no field numbered " + std::to_string(tag));
        if (f->name() != name) throw MirrorError(at + ": field " + std::to_string(tag) + " is " + f->name());
        if (f->is_repeated() != ListOf<M>::value)
            throw MirrorError(at + ": list in one, single in the other");
        // cpp_type describes the C++ side only: int32 and sint32 both count as CPPTYPE_INT32, and
        // string and bytes both as CPPTYPE_STRING.
        if (f->cpp_type() != cppTypeOf<E>()) throw MirrorError(at + ": field type " + f->type_name());
        if (f->is_packed()) throw MirrorError(at + ": packed");
        // The type check above has already established that this is a message field, so
        // message_type() is valid here.
        if constexpr (Record<E>) checkSchema<E>(f->message_type(), at, seen);
    });
}

template <Record R>
void checkSchema(const google::protobuf::Descriptor* d) {
    std::set<const google::protobuf::Descriptor*> seen;
    checkSchema<R>(d, {}, seen);
}

// ---- message -> record ----

template <Record R>
void fromMessage(const google::protobuf::Message& m, R& out, const std::string& path = {});

template <class E>
E readValue(const google::protobuf::Message& m, const google::protobuf::FieldDescriptor* f, int i,
            const std::string& path) {
    const google::protobuf::Reflection& rf = *m.GetReflection();
    // A negative index stands for a single field. Reflection has separate getters for single and
    // repeated fields, and using the wrong kind is a fatal error in protobuf.
    const bool single = i < 0;
    if constexpr (std::is_same_v<E, std::int32_t>) {
        return single ? rf.GetInt32(m, f) : rf.GetRepeatedInt32(m, f, i);
    } else if constexpr (std::is_same_v<E, std::int64_t>) {
        return single ? rf.GetInt64(m, f) : rf.GetRepeatedInt64(m, f, i);
    } else if constexpr (std::is_same_v<E, bool>) {
        return single ? rf.GetBool(m, f) : rf.GetRepeatedBool(m, f, i);
    } else if constexpr (std::is_same_v<E, float>) {
        return single ? rf.GetFloat(m, f) : rf.GetRepeatedFloat(m, f, i);
    } else if constexpr (std::is_same_v<E, double>) {
        return single ? rf.GetDouble(m, f) : rf.GetRepeatedDouble(m, f, i);
    } else if constexpr (std::is_same_v<E, std::string>) {
        return single ? rf.GetString(m, f) : rf.GetRepeatedString(m, f, i);
    } else {
        // Starts from a fresh record, because fromMessage appends to lists instead of replacing
        // them.
        E e;
        fromMessage(single ? rf.GetMessage(m, f) : rf.GetRepeatedMessage(m, f, i), e, path);
        return e;
    }
}

// Expects a schema that checkSchema accepted.
template <Record R>
void fromMessage(const google::protobuf::Message& m, R& out, const std::string& path) {
    const google::protobuf::Reflection& rf = *m.GetReflection();
    // Fields protobuf did not recognise have no member to go to and would vanish from the copy, so
    // they raise an error instead. Nested messages get the same test through the recursion.
    if (!rf.GetUnknownFields(m).empty())
        throw MirrorError((path.empty() ? m.GetTypeName() : path) + ": protobuf kept unknown fields");
    R::wireVisit(out, [&](std::uint32_t tag, auto& member) {
        using M = std::remove_cvref_t<decltype(member)>;
        using E = ElementOf<M>;
        const std::string at = joinPath(path, R::wireMemberNames[tag - 1]);
        const google::protobuf::FieldDescriptor* f =
            m.GetDescriptor()->FindFieldByNumber(static_cast<int>(tag));
        if constexpr (ListOf<M>::value) {
            const int n = rf.FieldSize(m, f);
            // The index becomes part of the path, so an error inside the third server is reported
            // under "servers[2]".
            for (int i = 0; i < n; ++i)
                member.push_back(readValue<E>(m, f, i, at + "[" + std::to_string(i) + "]"));
        } else if constexpr (NestedOf<M>::value) {
            // HasField keeps absent apart from empty: a message that is present without content
            // still yields an engaged optional, and an absent one leaves the optional alone.
            if (rf.HasField(m, f)) fromMessage(rf.GetMessage(m, f), member.emplace(), at);
        } else {
            // An unset field reads as its protobuf default, so plain members do not record whether
            // the field was present.
            member = readValue<E>(m, f, -1, at);
        }
    });
}

// ---- record -> message ----

template <Record R>
void toMessage(const R& in, google::protobuf::Message* m);

template <class E>
void addValue(google::protobuf::Message* m, const google::protobuf::FieldDescriptor* f, const E& v) {
    const google::protobuf::Reflection& rf = *m->GetReflection();
    if constexpr (std::is_same_v<E, std::int32_t>) {
        rf.AddInt32(m, f, v);
    } else if constexpr (std::is_same_v<E, std::int64_t>) {
        rf.AddInt64(m, f, v);
    } else if constexpr (std::is_same_v<E, bool>) {
        rf.AddBool(m, f, v);
    } else if constexpr (std::is_same_v<E, float>) {
        rf.AddFloat(m, f, v);
    } else if constexpr (std::is_same_v<E, double>) {
        rf.AddDouble(m, f, v);
    } else if constexpr (std::is_same_v<E, std::string>) {
        rf.AddString(m, f, v);
    } else {
        // AddMessage appends an empty message that m owns and returns it for filling, so nothing
        // has to be freed here.
        toMessage(v, rf.AddMessage(m, f));
    }
}

template <class E>
void setValue(google::protobuf::Message* m, const google::protobuf::FieldDescriptor* f, const E& v) {
    const google::protobuf::Reflection& rf = *m->GetReflection();
    if constexpr (std::is_same_v<E, std::int32_t>) {
        rf.SetInt32(m, f, v);
    } else if constexpr (std::is_same_v<E, std::int64_t>) {
        rf.SetInt64(m, f, v);
    } else if constexpr (std::is_same_v<E, bool>) {
        rf.SetBool(m, f, v);
    } else if constexpr (std::is_same_v<E, float>) {
        rf.SetFloat(m, f, v);
    } else if constexpr (std::is_same_v<E, double>) {
        rf.SetDouble(m, f, v);
    } else {
        // Only strings arrive here: toMessage sends optional records through MutableMessage, so no
        // message branch is needed.
        rf.SetString(m, f, v);
    }
}

// Expects a schema that checkSchema accepted. Unknown fields of the record are not carried over.
template <Record R>
void toMessage(const R& in, google::protobuf::Message* m) {
    // The message is not cleared first, so m should start empty; repeated fields would otherwise
    // gain elements after the ones already there.
    R::wireVisit(in, [&](std::uint32_t tag, const auto& member) {
        using M = std::remove_cvref_t<decltype(member)>;
        using E = ElementOf<M>;
        const google::protobuf::FieldDescriptor* f =
            m->GetDescriptor()->FindFieldByNumber(static_cast<int>(tag));
        if constexpr (ListOf<M>::value) {
            for (const auto& e : member)
                addValue<E>(m, f, e);
        } else if constexpr (NestedOf<M>::value) {
            // MutableMessage creates the nested message even when the record holds only defaults,
            // so its presence survives the copy. An empty optional leaves the field unset.
            if (member) toMessage(*member, m->GetReflection()->MutableMessage(m, f));
        } else {
            setValue<E>(m, f, member);
        }
    });
}

// ---- differences ----

template <class T>
std::string describeValue(const T& v) {
    std::ostringstream s;
    if constexpr (std::is_same_v<T, std::string>) {
        s << '"';
        for (const char c : v) {
            // Bytes from 0x80 up fail this test whether char is signed or not, being either
            // negative or above 0x7e. They are written in hex, as are quotes and backslashes: 0xe9
            // becomes \xe9 and a quote becomes \x22.
            if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
                s << c;
            } else {
                s << "\\x"
                  << "0123456789abcdef"[(c >> 4) & 0xf] << "0123456789abcdef"[c & 0xf];
            }
        }
        s << "\" (" << v.size() << " bytes)";
    } else if constexpr (std::is_same_v<T, bool>) {
        s << (v ? "true" : "false");
    } else {
        // Seventeen significant digits tell any two different doubles apart, so unequal values do
        // not print alike. Integers are unaffected.
        s.precision(17);
        s << v;
    }
    return s.str();
}

template <Record R>
void diffRecord(const R& a, const R& b, const std::string& path, std::string& out);

template <class M>
void diffMember(const M& a, const M& b, const std::string& path, std::string& out) {
    // A non-empty out means a difference has been found. The visit in diffRecord goes on to the
    // remaining members, and this return turns those calls into no-ops, so the first finding
    // stands.
    if (!out.empty()) return;
    if constexpr (ListOf<M>::value) {
        // Sizes are compared before elements, which also keeps b[i] in range in the loop below.
        if (a.size() != b.size()) {
            out = path + ": " + std::to_string(a.size()) + " elements against " + std::to_string(b.size());
            return;
        }
        for (std::size_t i = 0; i < a.size() && out.empty(); ++i)
            diffMember(a[i], b[i], path + "[" + std::to_string(i) + "]", out);
    } else if constexpr (NestedOf<M>::value) {
        // Presence is settled first, so the dereference below happens only when both sides hold a
        // record.
        if (static_cast<bool>(a) != static_cast<bool>(b)) {
            out = path + (a ? ": present against absent" : ": absent against present");
        } else if (a) {
            diffMember(*a, *b, path, out);
        }
    } else if constexpr (Record<M>) {
        // Records are taken apart member by member, so the report names the innermost member that
        // differs and not the whole record.
        diffRecord(a, b, path, out);
    } else if (!(a == b)) {
        // Equality is that of the type: a NaN is reported even against another NaN, while 0.0 and
        // -0.0 pass as equal.
        out = path + ": " + describeValue(a) + " against " + describeValue(b);
    }
}

template <Record R>
void diffRecord(const R& a, const R& b, const std::string& path, std::string& out) {
    R::wireVisit(a, [&](std::uint32_t tag, const auto& ma) {
        // The lambda is compiled for members of other types too, and the type test discards those
        // pairs, for which diffMember would not compile.
        R::wireAt(b, tag, [&](const auto& mb) {
            if constexpr (std::is_same_v<decltype(ma), decltype(mb)>)
                diffMember(ma, mb, joinPath(path, R::wireMemberNames[tag - 1]), out);
        });
    });
    // Compared by name after the tagged members, so a difference in a member is reported ahead of
    // one in the unknown fields.
    diffMember(a.unknownFields, b.unknownFields, joinPath(path, "unknownFields"), out);
}

// The first member where `a` and `b` differ, as "path: a's value against b's"; empty when equal.
template <Record R>
std::string firstDifference(const R& a, const R& b) {
    std::string out;
    diffRecord(a, b, {}, out);
    // The records' own equality has the last word: if it disagrees with the member walk, the
    // result is still not empty and the caller does not take them for equal.
    if (out.empty() && !(a == b)) out = "the records compare unequal with no member differing";
    return out;
}

}  // namespace bench
