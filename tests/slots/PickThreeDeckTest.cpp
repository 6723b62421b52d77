/*
 * Checks the pick-three draw as plain logic: the mapping from a reward type to a level, the
 * relabelling of drawn values to pages, and complete draws from fixed and seeded index sources. A
 * draw takes values from the deck until one value has come up three times; px then turns that
 * value into the awarded level, and the rest of the deck is the reveal. rewardOrder and otherOrder
 * hold the raw drawn values, so the tests pass them through page with the draw's own px before
 * comparing them with a level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "PickThreeDraws.h"
#include "slots/engine/PickThreeDeck.h"

namespace {

using Draw = PickThreeDeck::Draw;

std::vector<int> pagesOf(const std::vector<int>& drawn, int px) {
    std::vector<int> pages;
    for (int v : drawn)
        pages.push_back(PickThreeDeck::page(v, px));
    return pages;
}

int countOf(const std::vector<int>& values, int v) {
    return static_cast<int>(std::count(values.begin(), values.end(), v));
}

}  // namespace

TEST(PickThreeDeckTest, TheAwardedLevelIsTwoTypesPerLevelAndNothingOutsideOneToEight) {
    // The edges matter because a formula such as (type + 1) / 2 turns 0 and -1 into level 0 and
    // overflows at INT64_MAX, so the range has to be checked before the arithmetic.
    const std::vector<std::pair<std::int64_t, std::optional<int>>> cases = {
        {1, 1},
        {2, 1},
        {3, 2},
        {4, 2},
        {5, 3},
        {6, 3},
        {7, 4},
        {8, 4},
        {0, std::nullopt},
        {9, std::nullopt},
        {-1, std::nullopt},
        {-2, std::nullopt},
        {INT32_MAX, std::nullopt},
        {INT32_MIN, std::nullopt},
        {INT64_MAX, std::nullopt},
    };
    for (const auto& [type, level] : cases)
        EXPECT_EQ(PickThreeDeck::awardedLevel(type), level) << "type " << type;
}

TEST(PickThreeDeckTest, TheRelabellingRotatesTheTripleOntoTheAwardedLevel) {
    // drawn value, px, page shown (level - 1)
    const std::vector<std::array<int, 3>> cases = {
        {1, -3, 1},  // Epic awarded, 4 reached three copies: a drawn 1 shows Mega
        {4, -3, 0},  // ... and a drawn 4 shows Epic
        {1, 3, 3},   // Minor awarded, 1 reached three copies: a drawn 1 shows Minor
        {4, 3, 2},   // ... and a drawn 4 shows Medium
        {2, 0, 1},  {3, 0, 2},
    };
    for (const auto& [v, px, page] : cases)
        EXPECT_EQ(PickThreeDeck::page(v, px), page) << "value " << v << " px " << px;

    for (int t = 1; t <= 4; ++t)
        for (int level = 1; level <= 4; ++level) {
            // px is the awarded level minus the value that tripled, so it lies in -3..3. With t 4
            // and level 1 it is -3, and the drawn 4 lands on page (4 - 1 - 3) mod 4 = 0.
            const int px = level - t;
            EXPECT_EQ(PickThreeDeck::page(t, px), level - 1) << "t " << t << " L " << level;
            // The four pages must still come out once each; two values sharing a page would put
            // six copies of it on the finished board.
            std::vector<int> pages = pagesOf({1, 2, 3, 4}, px);
            std::sort(pages.begin(), pages.end());
            EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 3})) << "not a rotation: t " << t << " L " << level;
        }
}

TEST(PickThreeDeckTest, FixedDrawsEndAtTheFirstTriple) {
    struct Case {
        std::vector<int> wanted;
        int level;
        std::vector<int> picks;
        std::vector<int> others;
        int px;
    };
    const std::vector<Case> cases = {
        // The first three equal: three picks, nine revealed.
        {{2, 2, 2}, 1, {2, 2, 2}, {1, 1, 1, 3, 3, 3, 4, 4, 4}, -1},
        // Two of each before a third: nine picks, three revealed.
        {{1, 2, 3, 4, 1, 2, 3, 4, 3, 4, 2, 1}, 4, {1, 2, 3, 4, 1, 2, 3, 4, 3}, {4, 2, 1}, 1},
        {{4, 1, 4, 1, 4}, 1, {4, 1, 4, 1, 4}, {1, 2, 2, 2, 3, 3, 3}, -3},
    };
    for (const Case& c : cases) {
        // In the second case the ninth pick is the third 3, so px is 4 - 3 = 1 and that 3 shows
        // page 3, which is level 4.
        const std::optional<Draw> d = PickThreeDeck::draw(c.level, drawing(c.wanted));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->selectType, c.level);
        EXPECT_EQ(d->rewardOrder, c.picks);
        EXPECT_EQ(d->otherOrder, c.others);
        EXPECT_EQ(d->px, c.px);
        // The last pick is the third of the awarded level.
        EXPECT_EQ(PickThreeDeck::page(d->rewardOrder.back(), d->px), c.level - 1);
    }
}

TEST(PickThreeDeckTest, RandomBoardsShowTheAwardedLevelThreeTimesWithTheLastPick) {
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        // Successive seeds walk through levels 2, 3, 4, 1, so 400 seeds give a hundred boards for
        // each level.
        const int level = static_cast<int>(seed % 4) + 1;
        const std::optional<Draw> d = PickThreeDeck::draw(level, PickThreeDeck::seededSource(seed));
        ASSERT_TRUE(d) << "seed " << seed;
        ASSERT_GE(d->rewardOrder.size(), 3u);
        // Four values can come up twice without a triple, which makes eight picks, so the ninth
        // must complete one.
        ASSERT_LE(d->rewardOrder.size(), 9u);
        ASSERT_EQ(d->rewardOrder.size() + d->otherOrder.size(), 12u);
        ASSERT_GE(d->px, -3);
        ASSERT_LE(d->px, 3);

        const std::vector<int> picks = pagesOf(d->rewardOrder, d->px);
        EXPECT_EQ(picks.back(), level - 1) << "seed " << seed;
        EXPECT_EQ(countOf(picks, level - 1), 3) << "seed " << seed;
        for (int page = 0; page < 4; ++page)
            if (page != level - 1) {
                EXPECT_LE(countOf(picks, page), 2) << "seed " << seed << " page " << page;
            }

        std::vector<int> board = picks;
        for (int page : pagesOf(d->otherOrder, d->px))
            board.push_back(page);
        for (int page = 0; page < 4; ++page)
            EXPECT_EQ(countOf(board, page), 3) << "after the reveal, seed " << seed << " page " << page;
    }
}

TEST(PickThreeDeckTest, ADrawThatCannotBeMadeIsRefused) {
    const auto first = [](int) { return 0; };
    // No such level.
    EXPECT_FALSE(PickThreeDeck::draw(0, first));
    EXPECT_FALSE(PickThreeDeck::draw(5, first));
    // A deck with a value that is no level, or with no value three times.
    EXPECT_FALSE(PickThreeDeck::draw(1, first, {1, 1, 5, 1}));
    // Two 1s and two 2s are the most this deck holds, so it runs out before a triple.
    EXPECT_FALSE(PickThreeDeck::draw(1, first, {1, 2, 3, 4, 1, 2}));
    // A source that answers outside the pool still draws the whole deck.
    const std::optional<Draw> wild = PickThreeDeck::draw(2, [](int n) { return n + 1; });
    ASSERT_TRUE(wild);
    EXPECT_EQ(wild->rewardOrder.size() + wild->otherOrder.size(), 12u);
}
