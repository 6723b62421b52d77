/*
 * Draws the board of the pick game so that it ends on a level decided beforehand. awardedLevel
 * turns the reply's type into a level, draw empties the deck in random order and splits it at the
 * first triple, and page maps each drawn value to the page shown. The offset px links the last
 * two: values are stored as drawn and must be shifted by it before they are shown. The rest is the
 * fixed presentation rows of the machines.
 */
#include "slots/engine/PickThreeDeck.h"

#include <array>
#include <memory>
#include <random>
#include <string>

#include "engine/Debug.h"
#include "script/Binding.h"

std::vector<int> PickThreeDeck::deck() {
    return {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
}

PickThreeDeck::IndexSource PickThreeDeck::randomSource() {
    return seededSource(std::random_device{}());
}

PickThreeDeck::IndexSource PickThreeDeck::seededSource(std::uint32_t seed) {
    // Held by shared pointer so that copies of the returned function advance one generator; with a
    // generator per copy, each copy would repeat the same sequence.
    auto gen = std::make_shared<std::mt19937>(seed);
    return [gen](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*gen); };
}

std::optional<PickThreeDeck::Draw> PickThreeDeck::draw(int level, const IndexSource& next,
                                                       const std::vector<int>& values) {
    if (level < 1 || level > kLevels) {
        engine::Debug::LogError("PickThreeDeck: no jackpot level " + std::to_string(level) +
                                "; nothing is drawn");
        return std::nullopt;
    }
    Draw d;
    d.selectType = level;
    std::vector<int> pool = values;
    // One slot more than there are levels, so a value from 1 to 4 is its own index and slot 0
    // stays unused.
    std::array<int, kLevels + 1> counts{};
    while (!pool.empty()) {
        const int n = static_cast<int>(pool.size());
        // An empty source takes the front each time: the standard deck then gives 1, 1, 1 as the
        // picks and the other nine as the rest.
        int i = next ? next(n) : 0;
        // A source that answers outside the range still picks something that is left.
        i = ((i % n) + n) % n;
        const int v = pool[static_cast<std::size_t>(i)];
        if (v < 1 || v > kLevels) {
            engine::Debug::LogError("PickThreeDeck: the deck holds " + std::to_string(v) +
                                    ", not a jackpot level; nothing is drawn");
            return std::nullopt;
        }
        if (d.px == kNoOffset) {
            d.rewardOrder.push_back(v);
            // The third copy closes rewardOrder and fixes the offset. For level 2 and a triple of
            // 4, px is -2, and the 4 shows page (4 - 2 + 3) mod 4 = 1, the page of level 2. A px
            // lies between -3 and 3, so it cannot be mistaken for kNoOffset.
            if (++counts[static_cast<std::size_t>(v)] == 3) d.px = level - v;
        } else {
            d.otherOrder.push_back(v);
        }
        pool.erase(pool.begin() + i);
    }
    if (d.px == kNoOffset) {
        engine::Debug::LogError("PickThreeDeck: the deck has no value three times; nothing is drawn");
        return std::nullopt;
    }
    return d;
}

std::optional<int> PickThreeDeck::awardedLevel(std::int64_t type) {
    // Checked in 64 bits, before the cast could cut a large type down to a valid one. Types 1 and
    // 2 give level 1, 7 and 8 give level 4.
    if (type < 1 || type > 2 * kLevels) return std::nullopt;
    return static_cast<int>((type + 1) / 2);
}

int PickThreeDeck::shownPage(int value) {
    // The remainder of a negative number is negative in C++, hence the second step: -4 gives -1,
    // then 3.
    return ((value + 3) % kLevels + kLevels) % kLevels;
}

const PickThreeDeck::Variant& PickThreeDeck::bountyHunter() {
    static const Variant v{.member = "BountyHunter",
                           .pickPause = 1,
                           .pickedPage = 1,
                           .pickedEffect = "pf_jiuping_posui",
                           .pickedHole = true,
                           .revealedPage = 2,
                           .revealedAlpha = kDimmed,
                           .boardEffect = "pf_jiuping_changjing",
                           .blackSideBands = true,
                           .closeItemsOnClose = true};
    return v;
}

const PickThreeDeck::Variant& PickThreeDeck::chineseFu() {
    static const Variant v{.member = "ChineseFu",
                           .pickPause = 1.5f,
                           .pickedPage = -1,
                           .pickedTransition = "open",
                           .pickedEffect = "pf_jackpot_cf",
                           .pickedEffectTime = 1,
                           .pickedLevelSound = true,
                           .revealedPage = -1,
                           .revealedTransition = "noopen",
                           .revealedEffect = "pf_jackpot_cf",
                           .revealedAlpha = kDimmed,
                           .trailToCounter = true};
    return v;
}

// Scripts get 0 where awardedLevel has no level; 0 is free for this because levels start at 1.
void PickThreeDeck::scriptBind(script::Binder<PickThreeDeck>& b) {
    b.name("PickThreeDeck")
        .function("deck", &PickThreeDeck::deck)
        .function("shownPage", &PickThreeDeck::shownPage)
        .function("page", &PickThreeDeck::page)
        .function("awardedLevel", [](std::int64_t type) { return awardedLevel(type).value_or(0); });
}

SCRIPT_GLOBAL_CLASS(PickThreeDeck);
