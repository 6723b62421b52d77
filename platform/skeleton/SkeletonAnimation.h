#pragma once

#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "skeleton/AnimationState.h"
#include "skeleton/SkeletonData.h"

namespace skeleton {

// A skeleton on an object: its animation state advances in the behaviour's Update
// by the scaled frame time x timeScale. With an AnimationName set, that animation
// starts on track 0 before the first update (unless something was set already).
class SkeletonAnimation : public engine::Behaviour {
public:
    ENGINE_TYPE_NAME("skeleton.SkeletonAnimation")

    SkeletonAnimation() = default;
    explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> data) { setSkeletonData(std::move(data)); }

    // A new state for the data (what played before is dropped without events).
    void setSkeletonData(std::shared_ptr<const SkeletonData> data);
    const std::shared_ptr<const SkeletonData>& skeletonData() const { return data_; }
    // None until data is set.
    AnimationState* state() const { return state_.get(); }

    std::string AnimationName;
    bool loop = false;
    float timeScale = 1;

    void Start() override;
    void Update() override;

    // Lets object templates carry the component:
    //   {"type": "skeleton.SkeletonAnimation", "animations": [{"name": "start", "length": 1.5,
    //    "events": [{"name": "add", "time": 0.4, "int": 0, "float": 0, "string": ""}]}],
    //    "AnimationName": "start", "loop": false, "timeScale": 1}
    // An event key needs a name and a time within its animation; the values may be left out.
    // Done once when this file is linked; a program that parses templates without otherwise using
    // skeletons calls it itself. Safe to call again.
    static void registerTemplate();

private:
    std::shared_ptr<const SkeletonData> data_;
    std::unique_ptr<AnimationState> state_;
};

}  // namespace skeleton
