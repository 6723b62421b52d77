#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "slots/engine/PickThreeDeck.h"

// An index source that makes a pick-three draw come up with `wanted` in that order and then takes
// what is left from the front; it keeps its own copy of the pool to find each value's index.
inline PickThreeDeck::IndexSource drawing(std::vector<int> wanted) {
    auto pool = std::make_shared<std::vector<int>>(PickThreeDeck::deck());
    auto order = std::make_shared<std::vector<int>>(std::move(wanted));
    auto at = std::make_shared<std::size_t>(0);
    return [pool, order, at](int n) {
        EXPECT_EQ(static_cast<std::size_t>(n), pool->size()) << "the draw's pool and the mirror differ";
        int i = 0;
        if (*at < order->size()) {
            auto it = std::find(pool->begin(), pool->end(), (*order)[(*at)++]);
            EXPECT_NE(it, pool->end()) << "the deck has no copy left of a wanted value";
            i = static_cast<int>(it - pool->begin());
        }
        if (pool->empty()) return 0;
        pool->erase(pool->begin() + i);
        return i;
    };
}
