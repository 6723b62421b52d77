#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "wire/WireCodec.h"

// Every allocation of this program goes through here, so a test can make the n-th one fail.
namespace {
long g_failAfter = -1;  // allocations left before one fails; -1: none fails
}  // namespace

void* operator new(std::size_t n) {
    if (g_failAfter >= 0 && g_failAfter-- == 0) throw std::bad_alloc();
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
// The pairs match: both sides are malloc and free here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

struct Twig {
    std::string name{};
    std::vector<std::int64_t> marks{};
    WIRE_RECORD(Twig, name, marks);
};

struct Branch {
    std::int32_t id = 0;
    std::string label{};
    std::optional<Twig> twig{};
    std::vector<Twig> twigs{};
    std::vector<std::string> notes{};
    net::Box<Branch> next{};
    WIRE_RECORD(Branch, id, label, twig, twigs, notes, next);
};

Branch sample(int depth) {
    Branch b{.id = depth,
             .label = std::string(40, 'l'),
             .twig = Twig{.name = std::string(30, 'n'), .marks = {1, -2, 3}},
             .twigs = {Twig{.name = "a"}, Twig{.marks = {4}}, Twig{}},
             .notes = {std::string(20, 'x'), ""}};
    b.unknownFields = std::string("\xa0\x01\x07", 3);
    if (depth > 0) b.next = sample(depth - 1);
    return b;
}

// Runs `step` with the k-th allocation failing, for k = 0, 1, ... until a run allocates no more
// than that; `check(failed)` judges each run. Answers how many runs had one fail.
template <class Step, class Check>
long atEveryAllocation(Step step, Check check) {
    for (long k = 0;; ++k) {
        SCOPED_TRACE(k);
        g_failAfter = k;
        auto result = step();
        const bool failed = g_failAfter < 0;
        g_failAfter = -1;
        check(result, failed);
        if (!failed) return k;
    }
}

TEST(WireCodecAllocation, FailingAllocationsAreReportedAndLoseNothing) {
    const Branch value = sample(3);
    const std::string bytes = net::encode(value) + std::string("\x2a\x03\x61\x62\x63", 5);  // one more note
    Branch expected = value;
    expected.notes.push_back("abc");

    // Decoding: either the whole record or the out-of-memory failure, never a partial record or
    // another message.
    const long decodePoints =
        atEveryAllocation([&] { return net::decode<Branch>(bytes); },
                          [&](const net::DecodeResult<Branch>& r, bool failed) {
                              if (failed) {
                                  ASSERT_FALSE(r.ok());
                                  EXPECT_EQ(r.error(), "Branch: out of memory while decoding");
                              } else {
                                  ASSERT_TRUE(r.ok()) << r.error();
                                  EXPECT_EQ(*r, expected);
                              }
                          });

    // Encoding: the failure surfaces to the caller, and the next encode is whole again.
    const long encodePoints = atEveryAllocation(
        [&] {
            try {
                return std::optional<std::string>(net::encode(value));
            } catch (const std::bad_alloc&) {
                return std::optional<std::string>();
            }
        },
        [&](const std::optional<std::string>& out, bool failed) {
            EXPECT_EQ(out.has_value(), !failed);
            if (out) {
                EXPECT_EQ(*out, net::encode(value));
            }
            EXPECT_EQ(net::encodeFramed(value).substr(4), net::encode(value));
        });

    // The record allocates at many points; a run that fails none would prove nothing.
    EXPECT_GT(decodePoints, 20);
    EXPECT_GT(encodePoints, 0);
}

}  // namespace
