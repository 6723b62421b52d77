#pragma once

#include <vector>

#include "tween/Sequence.h"
#include "uikit/Component.h"
#include "uikit/Graph.h"

// A stream of coins ("pf_flods" of the bundle "common") from sp to ep along
// random curves; the generator is seeded, so a stream of the same count and
// points always draws the same curves. Coins are added to fatherWroldSpace (the
// UI root when none is given). Dispose (or destruction) takes every coin away.
class FlyGoldComp {
public:
    FlyGoldComp() = default;
    FlyGoldComp(uikit::Vec2 start, uikit::Vec2 end, uikit::Component* parent = nullptr);
    ~FlyGoldComp();
    FlyGoldComp(const FlyGoldComp&) = delete;
    FlyGoldComp& operator=(const FlyGoldComp&) = delete;

    // Coin i shows at i x 0.05 s and flies for 1.1 s; none without the template.
    tween::Sequence fly(int count);
    void Dispose();

    tween::Sequence flySeq;
    std::vector<uikit::Ref<uikit::Graph>> cacheList;
    uikit::Vec2 sp{}, ep{};
    uikit::Ref<uikit::Component> fatherWroldSpace;

private:
    uikit::Component* parent();
    void clearCoins();
};
