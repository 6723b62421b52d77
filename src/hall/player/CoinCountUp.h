#pragma once

#include <cstdint>

#include "tween/Tween.h"
#include "uikit/TextField.h"

// The coin count-up of the top bars: the coin text follows the player's points as a 64-bit number,
// and a count cut short by a new one goes on from the value it had reached. The gem text follows at
// once.
class CoinCountUp {
public:
    CoinCountUp() = default;
    CoinCountUp(const CoinCountUp&) = delete;
    CoinCountUp& operator=(const CoinCountUp&) = delete;
    ~CoinCountUp() { tween.kill(); }

    // The coin value the text shows now.
    std::int64_t nowValue = 0;
    // The running count-up, or none.
    tween::Tween tween;

    void bind(uikit::TextField* coins, uikit::TextField* gems);
    // Both texts show the player's record at once, and nowValue takes its points.
    void showNow();
    // To the player's points over `duration` seconds (0 or less: at once); the gem text at once.
    void UpdateGold(float duration);
    // Stops a running count where it is.
    void stop() { tween.kill(); }

private:
    void writeCoins() const;
    void writeGems() const;

    uikit::Ref<uikit::TextField> coins_, gems_;
};
