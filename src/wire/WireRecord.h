#pragma once

// Declaring a server record: a plain struct whose members are listed once, in wire order.
//
//     struct ServerInfoVO {
//         std::int32_t appId = 0;
//         std::string ip{};
//         ...
//         WIRE_RECORD(ServerInfoVO, appId, ip, onlineNum, tport, wport, hport, gameId);
//     };
//
// The tag of a member is its 1-based position in the list. Member types: std::int32_t,
// std::int64_t, bool, float, double, std::string (text), net::Bytes (a byte string),
// std::optional<Record> or net::Box<Record> (a nested record; absent = not sent; Box for a record
// that nests itself), and std::vector of any of these. The macro adds `unknownFields` (fields this
// build does not know, kept raw and written back), the member table and operator==. Give every
// member an initializer (`= 0`, `{}`) so that designated initializers compile without warnings.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace net {

// A byte string member (one encoded record, usually). Same wire form as text.
using Bytes = std::string;

// Raw wire bytes of the fields a record did not know, in the order they arrived.
using UnknownFields = std::string;

// Optional nested record held on the heap, for records that contain themselves (a chain of
// stages). Copies deeply; compares by value.
template <class T>
class Box {
public:
    Box() = default;
    Box(const T& v) : m_p(std::make_unique<T>(v)) {}
    Box(T&& v) : m_p(std::make_unique<T>(std::move(v))) {}
    Box(const Box& o) : m_p(o.m_p ? std::make_unique<T>(*o.m_p) : nullptr) {}
    Box(Box&&) noexcept = default;
    Box& operator=(const Box& o) {
        if (this != &o) m_p = o.m_p ? std::make_unique<T>(*o.m_p) : nullptr;
        return *this;
    }
    Box& operator=(Box&&) noexcept = default;
    ~Box() = default;

    bool has_value() const { return m_p != nullptr; }
    explicit operator bool() const { return m_p != nullptr; }
    T& operator*() { return *m_p; }
    const T& operator*() const { return *m_p; }
    T* operator->() { return m_p.get(); }
    const T* operator->() const { return m_p.get(); }
    T& emplace() {
        m_p = std::make_unique<T>();
        return *m_p;
    }
    void reset() { m_p.reset(); }

    friend bool operator==(const Box& a, const Box& b) {
        if (!a.m_p || !b.m_p) return !a.m_p && !b.m_p;
        return *a.m_p == *b.m_p;
    }

private:
    std::unique_ptr<T> m_p;
};

}  // namespace net

// Preprocessor for-each over up to 256 members (C++20 __VA_OPT__); `op` supplies any separator.
#define WIRE_PP_PARENS ()
#define WIRE_PP_EXPAND(...) WIRE_PP_EXPAND4(WIRE_PP_EXPAND4(WIRE_PP_EXPAND4(WIRE_PP_EXPAND4(__VA_ARGS__))))
#define WIRE_PP_EXPAND4(...) WIRE_PP_EXPAND3(WIRE_PP_EXPAND3(WIRE_PP_EXPAND3(WIRE_PP_EXPAND3(__VA_ARGS__))))
#define WIRE_PP_EXPAND3(...) WIRE_PP_EXPAND2(WIRE_PP_EXPAND2(WIRE_PP_EXPAND2(WIRE_PP_EXPAND2(__VA_ARGS__))))
#define WIRE_PP_EXPAND2(...) WIRE_PP_EXPAND1(WIRE_PP_EXPAND1(WIRE_PP_EXPAND1(WIRE_PP_EXPAND1(__VA_ARGS__))))
#define WIRE_PP_EXPAND1(...) __VA_ARGS__
#define WIRE_PP_FOR_EACH(op, ...) __VA_OPT__(WIRE_PP_EXPAND(WIRE_PP_FOR_EACH_STEP(op, __VA_ARGS__)))
#define WIRE_PP_FOR_EACH_STEP(op, m, ...) \
    op(m) __VA_OPT__(WIRE_PP_FOR_EACH_AGAIN WIRE_PP_PARENS(op, __VA_ARGS__))
#define WIRE_PP_FOR_EACH_AGAIN() WIRE_PP_FOR_EACH_STEP

#define WIRE_PP_COUNT(m) +1
#define WIRE_PP_NAME(m) #m,
#define WIRE_PP_VISIT(m) f(++tag, self.m);
#define WIRE_PP_AT(m) \
    if (++i == tag) { \
        f(self.m);    \
        return true;  \
    }

// Members in wire order: wireVisit calls f(tag, member) for each; wireAt calls f(member) for one
// tag and says whether the tag is known.
#define WIRE_RECORD(Type, ...)                                                                      \
    ::net::UnknownFields unknownFields{};                                                           \
    static constexpr std::string_view wireName = #Type;                                             \
    static constexpr std::size_t wireMemberCount = 0 WIRE_PP_FOR_EACH(WIRE_PP_COUNT, __VA_ARGS__);  \
    static constexpr const char* wireMemberNames[] = {WIRE_PP_FOR_EACH(WIRE_PP_NAME, __VA_ARGS__)}; \
    template <class Self, class F>                                                                  \
    [[gnu::always_inline]] static void wireVisit(Self& self, F&& f) {                               \
        std::uint32_t tag = 0;                                                                      \
        WIRE_PP_FOR_EACH(WIRE_PP_VISIT, __VA_ARGS__)                                                \
    }                                                                                               \
    template <class Self, class F>                                                                  \
    [[gnu::always_inline]] static bool wireAt(Self& self, std::uint32_t tag, F&& f) {               \
        std::uint32_t i = 0;                                                                        \
        WIRE_PP_FOR_EACH(WIRE_PP_AT, __VA_ARGS__)                                                   \
        return false;                                                                               \
    }                                                                                               \
    friend bool operator==(const Type&, const Type&) = default
