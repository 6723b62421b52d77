/*
 * Keeps animations with finite lengths and time-ordered keys inside the clip, found by a linear
 * search on the name.
 */
#include "skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>

namespace skeleton {

SkeletonData& SkeletonData::addAnimation(std::string name, float duration, std::vector<Event> events) {
    if (!(duration > 0) || !std::isfinite(duration)) duration = 0;
    for (auto& e : events) {
        // The negated test also turns NaN into 0; in a clip of length 1, a key at 1.5 moves to 1.
        if (!(e.time > 0)) e.time = 0;
        if (e.time > duration) e.time = duration;
    }
    // Stable, so keys at equal times are told in the order given.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    for (auto& a : animations_)
        if (a.name == name) {
            a.duration = duration;
            a.events = std::move(events);
            return *this;
        }
    animations_.push_back({std::move(name), duration, std::move(events)});
    return *this;
}

// The pointer lasts only until addAnimation next grows the vector.
const Animation* SkeletonData::FindAnimation(std::string_view name) const {
    for (auto& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

}  // namespace skeleton
