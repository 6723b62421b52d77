/*
 * Sends a ring of coins out from a start point in two ways that share the coin builder, the start
 * and end points and the parent component. The tween way gives each coin its own burst-and-gather
 * sequence, joins them in flySeq and drops a coin from golds when it arrives. The frame way stores
 * a velocity per coin in gold2s and lets onFrame, called through the registry's onUpdate, slow and
 * move the coins. Both hold a pointer to this object in their callbacks, so Dispose must cut the
 * sequence and the listener before the object goes; the destructor does that.
 */
#include "ui/FlyGold360Comp.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "core/AppReg.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "tween/Shortcuts.h"
#include "tween/Tweens.h"
#include "ui/EffectUtil.h"
#include "ui/UIBeizer.h"
#include "uikit/Root.h"

namespace {

// Together with this object's address, the slot names the listener, so stopFrames can remove it
// without the original function.
constexpr int kFrameSlot = 1;
constexpr float kBurst = 0.5f;
constexpr float kGather = 0.5f;
// Seconds added to the gather delay per coin index: coin 10 waits 0.3 s after its burst, so it
// arrives 0.5 + 0.3 + 0.5 = 1.3 s after the start.
constexpr float kGatherStagger = 0.03f;

// The clock count is cut to its low 32 bits, which is enough to make each run draw different radii
// and rotations.
UIBeizer::Random clockSeeded() {
    return UIBeizer::Random(
        static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

int randomRadius(UIBeizer::Random& r, int maxRadius) {
    // The distribution needs its lower bound not above its upper one, so a radius of 0 or less
    // must not reach it. A maxRadius of 50 gives 0 to 49.
    if (maxRadius <= 0) return 0;
    return std::uniform_int_distribution<int>(0, maxRadius - 1)(r);
}

uikit::Graph* coinAt(uikit::Vec2 at, engine::GameObject* inst, UIBeizer::Random& r) {
    auto* g = uikit::create<uikit::Graph>();
    g->setSize(1, 1);
    g->setXY(at.x, at.y);
    // Both angles are drawn even when there is no instance, so the number of draws per coin does
    // not depend on it.
    float rx = static_cast<float>(UIBeizer::nextDouble(r) * 360);
    float ry = static_cast<float>(UIBeizer::nextDouble(r) * 360);
    if (inst) inst->transform()->setLocalEulerAngles({rx, ry, 0});
    g->setNativeObject(inst);
    // Ties the instance's life to the coin: disposing the graph is enough, and the callers never
    // destroy the instance themselves.
    g->destroyNativeOnDispose = true;
    return g;
}

float distance(uikit::Vec2 a, uikit::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

FlyGold360Comp::FlyGold360Comp(uikit::Vec2 start, uikit::Vec2 end, uikit::Component* p)
    : sp(start), ep(end), fatherWroldSpace(p) {}

FlyGold360Comp::~FlyGold360Comp() {
    Dispose();
}

uikit::Component* FlyGold360Comp::parent() {
    // The root is looked up only when no parent is set, then kept for later flights.
    if (!fatherWroldSpace) fatherWroldSpace = uikit::Root::inst();
    return fatherWroldSpace.get();
}

void FlyGold360Comp::clearRing() {
    // The list is emptied before the first dispose, so code reached from a disposal finds no
    // half-cleared ring.
    auto coins = std::move(golds);
    golds.clear();
    for (auto& c : coins)
        if (uikit::Graph* g = c.get()) g->dispose();
}

void FlyGold360Comp::clearRoad() {
    auto items = std::move(gold2s);
    gold2s.clear();
    for (auto& it : items)
        if (uikit::Graph* g = it.gold.get()) g->dispose();
}

tween::Sequence FlyGold360Comp::fly(int count, int maxRadius) {
    // The old sequence must stop before its coins are cleared, since its tweens and callbacks
    // still refer to them.
    flySeq.kill();
    flySeq = tween::Sequence();
    auto prefab = EffectUtil::loadPrefab("common", "prefab", "pf_flods", false);
    // Also keeps the division below from dividing by zero.
    if (!prefab || count <= 0) return {};
    UIBeizer::Random random = clockSeeded();
    tween::Sequence seq = tween::sequence();
    clearRing();
    // Whole-number division: 7 coins give a step of 51, and more than 360 coins give 0, which puts
    // them all on one direction.
    const int step = 360 / count;
    uikit::Component* into = parent();
    for (int i = 0; i < count; ++i) {
        double angle = i * step;  // degrees, read by sin and cos as radians
        int r = randomRadius(random, maxRadius);
        uikit::Graph* coin = coinAt(sp, engine::Instantiate(prefab->prefab), random);
        golds.emplace_back(coin);
        into->addChild(coin);
        // The inner cast drops the fraction, so the burst ends on whole pixels: 100 + 30 x cos(1)
        // = 116.2 becomes 116.
        uikit::Vec2 out{static_cast<float>(static_cast<int>(sp.x + r * std::cos(angle))),
                        static_cast<float>(static_cast<int>(sp.y + r * std::sin(angle)))};
        uikit::Ref<uikit::Graph> ref(coin);
        tween::Sequence one = tween::sequence();
        one.append(tween::move(*coin, out, kBurst).setEase(tween::Ease::OutBack))
            .append(tween::move(*coin, ep, kGather)
                        .setEase(tween::Ease::OutQuart)
                        .setDelay(static_cast<float>(i) * kGatherStagger))
            .appendCallback([this, ref] {
                // The arrived coin leaves the list before it is disposed, so golds holds just the
                // coins still in flight.
                std::erase(golds, ref);
                if (uikit::Graph* g = ref.get()) g->dispose();
            });
        // Inserting at 0 makes the coins run side by side; appending would send each one off only
        // after the one before had landed.
        seq.insert(0, one);
    }
    flySeq = seq;
    return seq;
}

void FlyGold360Comp::fly2(int count, int maxRadius) {
    isSort = false;
    auto prefab = EffectUtil::loadPrefab("common", "prefab", "pf_flods", false);
    if (prefab) {
        stopFrames();
        // Comes after stopFrames so that no frame listener is attached while the former coins are
        // being taken away.
        clearRoad();
        UIBeizer::Random random = clockSeeded();
        // A count of 0 or less skips the loop, but the step is still worked out, hence the guard.
        const int step = count > 0 ? 360 / count : 0;
        uikit::Component* into = parent();
        for (int i = 0; i < count; ++i) {
            double angle = (i + 1) * step;
            int r = randomRadius(random, maxRadius);
            RoadItem item;
            // The 0.2 turns the drawn radius into a starting speed. With r = 50 and a cosine of 1
            // that is 10 pixels per frame; onFrame slows it to 9 before the first move, and 30
            // frames add up to about 86 pixels.
            item.vx = static_cast<float>(r * std::cos(angle) * 0.2);
            item.vy = static_cast<float>(r * std::sin(angle) * 0.2);
            item.ep = ep;
            item.tp = sp;
            uikit::Graph* coin = coinAt(sp, engine::Instantiate(prefab->prefab), random);
            item.gold = coin;
            into->addChild(coin);
            gold2s.push_back(item);
        }
    }
    if (MVC::AppReg* reg = MVC::AppReg::Instance(); reg && reg->onUpdate) {
        reg->onUpdate->Add(MVC::AppRegListenerHandler(
            this, kFrameSlot, [this](engine::Object* s, const MVC::AppRegEventArgs& e) { onFrame(s, e); }));
        listening_ = true;
    }
}

void FlyGold360Comp::onFrame(engine::Object*, const MVC::AppRegEventArgs&) {
    auto move = [](RoadItem& it) {
        if (uikit::Graph* g = it.gold.get()) g->setXY(g->x() + it.vx, g->y() + it.vy);
    };
    // Judged before this frame's moves, so the branch below is first taken in the frame after the
    // last coin was marked. It also holds for an empty list, where the sort and the loop do
    // nothing.
    bool allReturned =
        std::all_of(gold2s.begin(), gold2s.end(), [](const RoadItem& it) { return it.isReturn; });
    if (allReturned) {
        if (!isSort) {
            auto dist = [this](const RoadItem& it) {
                uikit::Graph* g = it.gold.get();
                // A coin whose graph is gone counts as distance 0 and so sorts to the front.
                return g ? distance({g->x(), g->y()}, ep) : 0.0f;
            };
            std::stable_sort(gold2s.begin(), gold2s.end(),
                             [&](const RoadItem& a, const RoadItem& b) { return dist(a) < dist(b); });
            // The flag limits the sort to one frame per flight; fly2 clears it again.
            isSort = true;
        }
        for (auto& it : gold2s)
            move(it);
        return;
    }
    for (auto& it : gold2s) {
        if (it.isReturn) continue;
        ++it.updateCount;
        // Slowing comes before moving, so the full starting speed is never used for a step.
        it.vx *= 0.9f;
        it.vy *= 0.9f;
        move(it);
        // The coins start with equal counts and are stepped together, so they reach the limit in
        // the same frame.
        if (it.updateCount >= kReturnFrames) it.isReturn = true;
    }
}

void FlyGold360Comp::stopFrames() {
    // Makes repeated calls harmless and avoids searching for the registry when this object never
    // listened.
    if (!listening_) return;
    listening_ = false;
    // Only when the registry still exists; asking for it would make a new one.
    if (auto* reg = engine::Engine::FindObjectOfType<MVC::AppReg>(); reg && reg->onUpdate)
        reg->onUpdate->Remove(MVC::AppRegListenerHandler(this, kFrameSlot, nullptr));
}

void FlyGold360Comp::Dispose() {
    // Killing the sequence comes first, so no tween moves a coin that clearRing is disposing.
    flySeq.kill();
    flySeq = tween::Sequence();
    clearRing();
    clearRoad();
    stopFrames();
}
