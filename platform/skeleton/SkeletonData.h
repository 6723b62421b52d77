#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace skeleton {

// A key of an animation's timeline that listeners are told about.
struct Event {
    Event() = default;
    Event(std::string n, float t, int i = 0, float f = 0, std::string s = {})
        : name(std::move(n)), time(t), intValue(i), floatValue(f), stringValue(std::move(s)) {}
    std::string name;
    float time = 0;  // seconds into the animation
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct Animation {
    std::string name;
    float duration = 0;
    std::vector<Event> events;  // kept in time order
};

// A skeleton's animations (an asset: bundles can hold it). Nothing is posed or
// drawn; what counts is the names, the lengths and the event keys.
class SkeletonData : public engine::Object {
public:
    ENGINE_TYPE_NAME("skeleton.SkeletonData")

    explicit SkeletonData(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // Replaces an animation of the same name; negative or NaN durations count as 0,
    // and events are sorted by time (clamped into the animation).
    SkeletonData& addAnimation(std::string name, float duration, std::vector<Event> events = {});
    const Animation* FindAnimation(std::string_view name) const;
    const std::vector<Animation>& animations() const { return animations_; }

private:
    std::string name_;
    std::vector<Animation> animations_;
};

}  // namespace skeleton
