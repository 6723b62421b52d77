/*
 * Ties skeleton playback to a game object and lets object templates describe it. The template's
 * JSON is checked and turned into plain entries first; the adder made from them then builds
 * separate SkeletonData for each object it is given. setSkeletonData creates the AnimationState
 * that Start and Update drive, and without one both do nothing.
 */
#include "skeleton/SkeletonAnimation.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ObjectTemplate.h"
#include "engine/Time.h"

namespace skeleton {

namespace {

// The checked form of one template animation; the adder keeps copies of these, so it does not need
// the JSON again.
struct AnimationEntry {
    std::string name;
    float length = 0;
    std::vector<Event> events;
};

// Strict on purpose of the format: a known key with the wrong type falls through to the same error
// as an unknown one. `where` names the animation in each message.
std::vector<Event> readEvents(const nlohmann::json& list, const std::string& where) {
    if (!list.is_array()) throw std::runtime_error(where + ": \"events\" is not a list");
    std::vector<Event> out;
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& e = list[i];
        const std::string at = where + ", event " + std::to_string(i);
        if (!e.is_object()) throw std::runtime_error(at + " is not an object");
        Event key;
        // Needed because time defaults to 0, which is also a valid value; a missing name shows as
        // an empty string instead.
        bool timed = false;
        for (const auto& [k, value] : e.items()) {
            if (k == "name" && value.is_string()) {
                key.name = value.get<std::string>();
            } else if (k == "time" && value.is_number()) {
                key.time = value.get<float>();
                if (!std::isfinite(key.time) || key.time < 0)
                    throw std::runtime_error(at + ": \"time\" is not 0 or more seconds");
                timed = true;
            } else if (k == "int" && value.is_number_integer()) {
                key.intValue = value.get<int>();
            } else if (k == "float" && value.is_number()) {
                key.floatValue = value.get<float>();
            } else if (k == "string" && value.is_string()) {
                key.stringValue = value.get<std::string>();
            } else {
                throw std::runtime_error(at + ": bad or unknown key \"" + k + "\"");
            }
        }
        if (key.name.empty()) throw std::runtime_error(at + " has no name");
        if (!timed) throw std::runtime_error(at + " has no time");
        out.push_back(std::move(key));
    }
    return out;
}

std::vector<AnimationEntry> readAnimations(const nlohmann::json& list) {
    if (!list.is_array()) throw std::runtime_error("\"animations\" is not a list");
    std::vector<AnimationEntry> out;
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& a = list[i];
        const std::string where = "animation " + std::to_string(i);
        if (!a.is_object()) throw std::runtime_error(where + " is not an object");
        AnimationEntry entry;
        // "events" may be visited before "length", so the two are compared only after this loop. A
        // missing length stays 0, which allows only events at time 0.
        for (const auto& [key, value] : a.items()) {
            if (key == "name" && value.is_string()) {
                entry.name = value.get<std::string>();
            } else if (key == "length" && value.is_number()) {
                entry.length = value.get<float>();
                if (!std::isfinite(entry.length) || entry.length < 0)
                    throw std::runtime_error(where + ": \"length\" is not 0 or more seconds");
            } else if (key == "events") {
                entry.events = readEvents(value, where);
            } else {
                throw std::runtime_error(where + ": bad or unknown key \"" + key + "\"");
            }
        }
        if (entry.name.empty()) throw std::runtime_error(where + " has no name");
        // A key past the end would be moved to the end silently; the content is wrong instead.
        for (const Event& e : entry.events)
            if (e.time > entry.length)
                throw std::runtime_error(where + ": event \"" + e.name + "\" lies past the animation's end");
        out.push_back(std::move(entry));
    }
    return out;
}

// The comma expression runs the registration during static initialization and then yields true.
[[maybe_unused]] const bool kTemplateRegistered = (SkeletonAnimation::registerTemplate(), true);

}  // namespace

void SkeletonAnimation::registerTemplate() {
    // The outer function reads the fields and may throw on bad content, before the adder exists;
    // the returned adder only builds the component from the captured values.
    engine::ObjectTemplate::registerComponent(
        std::string(kTypeName), [](engine::ObjectTemplate::Fields& f) -> engine::ObjectTemplate::Adder {
            std::vector<AnimationEntry> animations;
            // Without "animations" the list stays empty and the component still gets a state, one
            // that knows no clips.
            if (const nlohmann::json* list = f.raw("animations")) animations = readAnimations(*list);
            std::string animationName;
            bool loop = false;
            float timeScale = 1;
            if (f.has("AnimationName")) f.get("AnimationName", animationName);
            if (f.has("loop")) f.get("loop", loop);
            if (f.has("timeScale")) f.get("timeScale", timeScale);
            return [animations, animationName, loop, timeScale](engine::GameObject& go) {
                auto* skeleton = go.AddComponent<SkeletonAnimation>();
                if (!skeleton) return;
                auto data = std::make_shared<SkeletonData>(go.name());
                // Repeated names are not refused: addAnimation replaces the earlier clip, so the
                // last one in the list counts.
                for (const AnimationEntry& a : animations)
                    data->addAnimation(a.name, a.length, a.events);
                skeleton->setSkeletonData(std::move(data));
                // Start reads AnimationName and loop, so they have to be in place before it runs.
                skeleton->AnimationName = animationName;
                skeleton->loop = loop;
                skeleton->timeScale = timeScale;
            };
        });
}

void SkeletonAnimation::setSkeletonData(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    // Replacing the state also drops the listeners added to it and leaves pointers from state()
    // dangling, so callers must fetch it and subscribe again. Null data leaves no state.
    state_ = data_ ? std::make_unique<AnimationState>(data_) : nullptr;
}

void SkeletonAnimation::Start() {
    // Track 0 is checked so that an animation set from code before Start is not interrupted. An
    // unknown name is logged by SetAnimation and nothing plays.
    if (state_ && !AnimationName.empty() && !state_->GetCurrent(0))
        state_->SetAnimation(0, AnimationName, loop);
}

void SkeletonAnimation::Update() {
    // The scales multiply: a frame of 0.02 with timeScale 0.5 passes 0.01, which the state then
    // scales by its own TimeScale and each entry's.
    if (state_) state_->Update(engine::Time::deltaTime() * timeScale);
}

}  // namespace skeleton
