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

struct AnimationEntry {
    std::string name;
    float length = 0;
};

std::vector<AnimationEntry> readAnimations(const nlohmann::json& list) {
    if (!list.is_array()) throw std::runtime_error("\"animations\" is not a list");
    std::vector<AnimationEntry> out;
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& a = list[i];
        const std::string where = "animation " + std::to_string(i);
        if (!a.is_object()) throw std::runtime_error(where + " is not an object");
        AnimationEntry entry;
        for (const auto& [key, value] : a.items()) {
            if (key == "name" && value.is_string()) {
                entry.name = value.get<std::string>();
            } else if (key == "length" && value.is_number()) {
                entry.length = value.get<float>();
                if (!std::isfinite(entry.length) || entry.length < 0)
                    throw std::runtime_error(where + ": \"length\" is not 0 or more seconds");
            } else {
                throw std::runtime_error(where + ": bad or unknown key \"" + key + "\"");
            }
        }
        if (entry.name.empty()) throw std::runtime_error(where + " has no name");
        out.push_back(std::move(entry));
    }
    return out;
}

[[maybe_unused]] const bool kTemplateRegistered = (SkeletonAnimation::registerTemplate(), true);

}  // namespace

void SkeletonAnimation::registerTemplate() {
    engine::ObjectTemplate::registerComponent(
        std::string(kTypeName), [](engine::ObjectTemplate::Fields& f) -> engine::ObjectTemplate::Adder {
            std::vector<AnimationEntry> animations;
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
                for (const AnimationEntry& a : animations)
                    data->addAnimation(a.name, a.length);
                skeleton->setSkeletonData(std::move(data));
                skeleton->AnimationName = animationName;
                skeleton->loop = loop;
                skeleton->timeScale = timeScale;
            };
        });
}

void SkeletonAnimation::setSkeletonData(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    state_ = data_ ? std::make_unique<AnimationState>(data_) : nullptr;
}

void SkeletonAnimation::Start() {
    if (state_ && !AnimationName.empty() && !state_->GetCurrent(0))
        state_->SetAnimation(0, AnimationName, loop);
}

void SkeletonAnimation::Update() {
    if (state_) state_->Update(engine::Time::deltaTime() * timeScale);
}

}  // namespace skeleton
