#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace script {
template <class T>
class Binder;
}

// The jackpot pick game that several machines share: twelve closed items, three of each jackpot
// level (1 Epic, 2 Mega, 3 Medium, 4 Minor). The server decides the level; the board is drawn when
// its reply arrives. Values are drawn from the deck until one value has come up three times: those
// draws are what the picks reveal, in order, the rest what the closed items show at the end. Every
// value is then shown shifted by px, a rotation of the four levels that takes the value of the triple
// to the awarded level, so the picks end on the third copy of the awarded level.
class PickThreeDeck {
public:
    static constexpr int kLevels = 4;
    static constexpr int kItems = 12;
    // px until the draw has found its triple.
    static constexpr int kNoOffset = -10;

    // A uniform index in [0, n), asked with n > 0.
    using IndexSource = std::function<int(int n)>;

    struct Draw {
        int selectType = 0;            // the awarded level
        std::vector<int> rewardOrder;  // what the picks reveal, in pick order (3 to 9 values)
        std::vector<int> otherOrder;   // what the items still closed at the end show, in board order
        int px = kNoOffset;            // added to every drawn value before it is shown
    };

    // {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}.
    static std::vector<int> deck();
    // A fresh generator seeded from the device, as each board draws with.
    static IndexSource randomSource();
    // A generator of a fixed seed.
    static IndexSource seededSource(std::uint32_t seed);

    // Draws the whole deck: each draw takes a uniform index of what is left. None (logged) when the
    // level is not 1 to 4, or the deck holds a value outside 1 to 4 or reaches no triple.
    static std::optional<Draw> draw(int level, const IndexSource& next,
                                    const std::vector<int>& values = deck());

    // The awarded level of a reply's jackpot type, (type + 1) / 2; none for a type outside 1 to 8.
    static std::optional<int> awardedLevel(std::int64_t type);
    // The level page (level - 1) an item shows for a value that carries the offset already:
    // (value + 3) mod 4, never negative.
    static int shownPage(int value);
    // The page of a drawn value: (v + px + 3) mod 4.
    static int page(int drawn, int px) { return shownPage(drawn + px); }

    // The opacity of an opened item not of the awarded level (and of a revealed one, as a rule).
    static constexpr float kDimmed = 0.5f;

    // How a member presents the deck; the deck, the draw, the relabelling, the pick gate, the reveal
    // and the hand-back are the same for all. A member's jackpot view takes every part of its
    // presentation from its row. DuoFuDuoCai presents the draw its own way and has no row.
    struct Variant {
        std::string_view member{};  // the machine the row is for
        float pickPause = 1;        // seconds after a pick before the next tap is taken
        // An item opened by a pick.
        int pickedPage = 1;  // page of the item's "item_c1"; -1: pickedTransition plays instead
        std::string_view pickedTransition{};
        std::string_view pickedEffect{};  // effect template in the item's "effect"
        float pickedEffectTime = 0;       // seconds the effect stays; 0 until the item closes
        bool pickedHole = false;          // with the effect, a bullet hole at a random point of "holes"
        bool pickedLevelSound = false;    // the sound of the level shown
        // An item still closed at the end.
        int revealedPage = 2;  // page of "item_c1"; -1: revealedTransition plays instead
        std::string_view revealedTransition{};
        std::string_view revealedEffect{};
        float revealedAlpha = kDimmed;
        // The board.
        std::string_view boardEffect{};  // effect template in the board's "light"
        bool blackSideBands = false;     // the margins of a screen wider than the design go black
        bool closeItemsOnClose = false;  // every item is shut before the board leaves
        bool trailToCounter = false;     // each pick flies a trail to its level's counter
    };
    // Shot bottles: page 1 with the shatter "pf_jiuping_posui" and a bullet hole, revealed on page 2
    // at half opacity after a 1 s pause per pick; the scene effect "pf_jiuping_changjing", black side
    // bands, and every item shut on close.
    static const Variant& bountyHunter();
    // A pick plays the item's transition "open" and a 1 s burst "pf_jackpot_cf" with the level's
    // sound, and sends a trail to its level's counter; the items left are revealed by "noopen" with
    // the burst, at half opacity; 1.5 s pause per pick.
    static const Variant& chineseFu();

    // After the last pick's pause: the reveal, then this long until the win overlay.
    static constexpr float kResultDelay = 3;

    static void scriptBind(script::Binder<PickThreeDeck>& b);
};
