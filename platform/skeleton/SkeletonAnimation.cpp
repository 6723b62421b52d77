#include "skeleton/SkeletonAnimation.h"

#include "engine/Time.h"

namespace skeleton {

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
