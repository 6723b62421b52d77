/*
 * Sends coins one after another along curves from the start to the end point. For each coin, fly
 * makes a hidden graph, a curve that places it and a tween that runs the curve's factor from 0 to
 * 1, all joined in one sequence kept in flySeq. A coin leaves cacheList when its own tween
 * completes; Dispose kills the sequence and clears those still under way.
 */
#include "ui/FlyGoldComp.h"

#include <algorithm>
#include <memory>

#include "engine/Prefab.h"
#include "tween/Tweens.h"
#include "ui/EffectUtil.h"
#include "ui/UIBeizer.h"
#include "uikit/Root.h"

namespace {
constexpr float kCoinSize = 100;
constexpr float kStagger = 0.05f;
// Seconds per coin: with 20 coins the last starts at 19 x 0.05 = 0.95 s and lands at 2.05 s.
constexpr float kFlight = 1.1f;
}  // namespace

FlyGoldComp::FlyGoldComp(uikit::Vec2 start, uikit::Vec2 end, uikit::Component* p)
    : sp(start), ep(end), fatherWroldSpace(p) {}

FlyGoldComp::~FlyGoldComp() {
    Dispose();
}

uikit::Component* FlyGoldComp::parent() {
    if (!fatherWroldSpace) fatherWroldSpace = uikit::Root::inst();
    return fatherWroldSpace.get();
}

void FlyGoldComp::clearCoins() {
    // Works on a moved-out list, so code reached from a disposal sees cacheList already empty. The
    // newest coin goes first.
    auto coins = std::move(cacheList);
    cacheList.clear();
    for (auto it = coins.rbegin(); it != coins.rend(); ++it)
        if (uikit::Graph* g = it->get()) g->dispose();
}

tween::Sequence FlyGoldComp::fly(int count) {
    flySeq.kill();
    flySeq = tween::Sequence();
    auto prefab = EffectUtil::loadPrefab("common", "prefab", "pf_flods", false);
    if (!prefab) return {};
    clearCoins();
    // Rotations and curves draw from this one generator, so adding, removing or reordering a draw
    // changes the curves of the coins after it.
    UIBeizer::Random random(200);
    tween::Sequence seq = tween::sequence();
    uikit::Component* into = parent();
    for (int i = 0; i < count; ++i) {
        auto* coin = uikit::create<uikit::Graph>();
        coin->setSize(kCoinSize, kCoinSize);
        coin->setXY(sp.x, sp.y);
        // Waiting coins stay hidden, otherwise they would lie piled up at the start point until
        // their turn.
        coin->setVisible(false);
        cacheList.emplace_back(coin);
        into->addChild(coin);
        engine::GameObject* inst = engine::Instantiate(prefab->prefab);
        float rx = static_cast<float>(UIBeizer::nextDouble(random) * 360);
        float ry = static_cast<float>(UIBeizer::nextDouble(random) * 360);
        if (inst) inst->transform()->setLocalEulerAngles({rx, ry, 0});
        coin->setNativeObject(inst);
        coin->destroyNativeOnDispose = true;
        // The tween's setter shares ownership of the curve, which keeps it alive after this loop
        // pass ends.
        auto path = std::make_shared<UIBeizer>(coin, sp, uikit::Vec2{}, ep);
        path->GeneratorGe(random, 1, 1, false);
        uikit::Ref<uikit::Graph> ref(coin);
        float at = static_cast<float>(i) * kStagger;
        seq.insert(0,
                   tween::fromTo<double>(
                       0.0, 1.0, kFlight, [path](double v) { path->setFactor(v); }, tween::Target(path.get()))
                       .setEase(tween::Ease::Linear)
                       .setDelay(at)
                       .onComplete([this, ref] {
                           // Erased before disposal, so a later clearCoins does not meet this coin
                           // again.
                           std::erase(cacheList, ref);
                           if (uikit::Graph* g = ref.get()) g->dispose();
                       }));
        // Uses the same offset as the tween's delay, so the coin appears just as it begins to
        // move.
        seq.insertCallback(at, [ref] {
            if (uikit::Graph* g = ref.get()) g->setVisible(true);
        });
    }
    flySeq = seq;
    return seq;
}

void FlyGoldComp::Dispose() {
    flySeq.kill();
    flySeq = tween::Sequence();
    clearCoins();
}
