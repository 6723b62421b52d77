#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/MathTypes.h"
#include "tween/Sequence.h"
#include "tween/Tween.h"

// The inside of the tween layer: one Core per tween, delayed call or sequence.
// Only the layer's own sources use this header.
namespace tween::detail {

// Time slack for frame sums that land a hair before a boundary.
inline constexpr double kEpsilon = 1e-5;

// Reads and writes the animated value.
struct Plumbing {
    virtual ~Plumbing() = default;
    virtual void capture(bool relative) = 0;   // read the start value, resolve a relative end
    virtual void makeFrom(bool relative) = 0;  // swap the ends and show the new start
    virtual void apply(float eased) = 0;       // start + (end - start) * eased
    virtual void applyStart() = 0;             // exactly the start value
    virtual void applyEnd() = 0;               // exactly the end value
};

inline float lerp(float a, float b, float e) {
    return static_cast<float>(a + (double(b) - a) * e);
}
inline double lerp(double a, double b, float e) {
    return a + (b - a) * e;
}
// In long double, whose 64-bit mantissa holds every int64 exactly; clamped, not wrapped.
inline int64_t clampToInt64(long double v) {
    constexpr long double lo = static_cast<long double>(std::numeric_limits<int64_t>::min());
    constexpr long double hi = static_cast<long double>(std::numeric_limits<int64_t>::max());
    if (!(v > lo)) return std::numeric_limits<int64_t>::min();
    if (!(v < hi)) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(std::llround(v));
}
inline int64_t lerp(int64_t a, int64_t b, float e) {
    long double la = a, lb = b;
    return clampToInt64(la + (lb - la) * static_cast<long double>(e));
}
inline engine::Vector2 lerp(engine::Vector2 a, engine::Vector2 b, float e) {
    return {lerp(a.x, b.x, e), lerp(a.y, b.y, e)};
}
inline engine::Vector3 lerp(engine::Vector3 a, engine::Vector3 b, float e) {
    return {lerp(a.x, b.x, e), lerp(a.y, b.y, e), lerp(a.z, b.z, e)};
}
template <class V>
V plus(V a, V b) {
    if constexpr (std::is_same_v<V, int64_t>)
        return clampToInt64(static_cast<long double>(a) + static_cast<long double>(b));
    else
        return a + b;
}

template <class V>
struct ValuePlumbing final : Plumbing {
    std::function<V()> get;  // none when the start was given
    std::function<void(V)> set;
    V start{}, end{};
    bool haveStart = false;

    void capture(bool relative) override {
        if (!haveStart) {
            start = get ? get() : V{};
            haveStart = true;
            if (relative) end = plus(start, end);
        } else if (relative) {
            end = plus(start, end);
        }
    }
    void makeFrom(bool relative) override {
        if (haveStart) {
            std::swap(start, end);  // a from-to tween simply runs backwards
        } else {
            V current = get ? get() : V{};
            start = relative ? plus(current, end) : end;
            end = current;
            haveStart = true;
        }
        write(start);
    }
    void apply(float eased) override { write(lerp(start, end, eased)); }
    void applyStart() override { write(start); }
    void applyEnd() override { write(end); }
    void write(V v) {
        if (set) set(v);
    }
};

enum class State { Pending, Running, Done, Killed };

struct Core : std::enable_shared_from_this<Core> {
    struct Item {
        double at = 0;
        std::shared_ptr<Core> part;  // a tween part, or
        Callback call;               // a timed call
        bool fired = false;
    };

    bool isSequence = false;

    // settings
    double duration = 0;  // one loop; a sequence's whole length
    double delay = 0;
    Ease ease = Ease::OutQuad;
    float overshoot = kDefaultOvershoot;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    bool isFrom = false;
    bool ignoreTimeScale = false;
    bool paused = false;
    std::string id;
    Target target;
    Callback onUpdate, onComplete;
    Callback onStep;  // a delayed call's call: after every loop
    std::unique_ptr<Plumbing> value;

    // sequence
    std::vector<Item> items;
    double lastInsert = 0;
    std::weak_ptr<Core> parent;  // the sequence this is part of
    bool inSequence = false;

    // progress
    State state = State::Pending;
    double delayElapsed = 0;
    double position = 0;  // time since the delay ended, over all loops
    int64_t loopsDone = 0;

    bool active() const { return state == State::Pending || state == State::Running; }
    bool endless() const { return loops < 0; }
    double fullDuration() const;  // delay excluded
    bool hasAncestor(const Core* c) const;

    // Moves by dt of this tween's time; runs the callbacks that fall due.
    void advance(double dt);
    // Jumps to the end with the callbacks (kill(true)).
    void finish();
    // Stops without callbacks; parts too.
    void kill();
    // Drops callbacks and values once the tween has ended (breaks handle cycles).
    void release();

private:
    bool begin();  // leaves the delay: start values, sequence order; false when the target died
    void advanceTweener(double dt);
    void advanceSequence(double dt);
    bool runParts();  // brings the parts and calls to `position`; false once the sequence ended
    void render();
    void end(bool forcedEndless);
};

struct Access {
    static Tween wrap(std::shared_ptr<Core> core) { return Tween(std::move(core)); }
    static Sequence wrapSequence(std::shared_ptr<Core> core);
    static const std::shared_ptr<Core>& core(const Tween& t) { return t.core_; }
};

}  // namespace tween::detail
