#pragma once

#include <vector>

#include "engine/Object.h"
#include "tween/Sequence.h"
#include "uikit/Component.h"
#include "uikit/Graph.h"

namespace MVC {
class AppRegEventArgs;
}

// One coin of the frame-driven ring (fly2).
struct RoadItem {
    uikit::Ref<uikit::Graph> gold;
    uikit::Vec2 tp{}, ep{};
    bool isReturn = false;
    int updateCount = 0;
    float vx = 0, vy = 0;  // pixels per frame
};

// A ring of coins ("pf_flods" of the bundle "common") that bursts out from sp
// and gathers at ep: by tweens (fly) or by the registry's per-frame listener
// (fly2). Coins are added to fatherWroldSpace (the UI root when none is given).
class FlyGold360Comp {
public:
    FlyGold360Comp() = default;
    FlyGold360Comp(uikit::Vec2 start, uikit::Vec2 end, uikit::Component* parent = nullptr);
    ~FlyGold360Comp();
    FlyGold360Comp(const FlyGold360Comp&) = delete;
    FlyGold360Comp& operator=(const FlyGold360Comp&) = delete;

    // None without the template or with no coins.
    tween::Sequence fly(int count, int maxRadius);
    void fly2(int count, int maxRadius);
    void Dispose();

    std::vector<uikit::Ref<uikit::Graph>> golds;
    std::vector<RoadItem> gold2s;
    tween::Sequence flySeq;
    uikit::Vec2 sp{}, ep{};
    bool isSort = false;
    uikit::Ref<uikit::Component> fatherWroldSpace;

    static constexpr int kReturnFrames = 30;

private:
    uikit::Component* parent();
    void onFrame(engine::Object* sender, const MVC::AppRegEventArgs& e);
    void stopFrames();
    void clearRing();
    void clearRoad();
    bool listening_ = false;
};
