#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "wire/WireCodec.h"

// Records covering every member kind the codec supports, including self-nesting.
struct FuzzLeaf {
    std::int32_t n = 0;
    std::string s{};
    std::vector<float> fs{};
    WIRE_RECORD(FuzzLeaf, n, s, fs);
};

struct FuzzStage {
    std::int64_t win = 0;
    bool flag = false;
    double d = 0;
    float f = 0;
    std::optional<FuzzLeaf> leaf{};
    std::vector<FuzzLeaf> leaves{};
    std::vector<std::int32_t> ints{};
    std::vector<std::int64_t> longs{};
    std::vector<bool> flags{};
    std::vector<double> ds{};
    std::vector<std::string> texts{};
    net::Box<FuzzStage> next{};
    net::Bytes blob{};
    WIRE_RECORD(FuzzStage, win, flag, d, f, leaf, leaves, ints, longs, flags, ds, texts, next, blob);
};

// A decoded record must encode to bytes that decode again and encode to the very same bytes.
template <net::WireRecord R>
void checkRoundTrip(std::string_view bytes) {
    auto first = net::decode<R>(bytes);
    if (!first.ok()) {
        if (first.error().empty()) std::abort();
        return;
    }
    const std::string enc1 = net::encode(*first);
    auto second = net::decode<R>(enc1);
    if (!second.ok()) std::abort();
    if (net::encode(*second) != enc1) std::abort();
}
