#pragma once

#include <array>
#include <memory>

#include "engine/AudioSource.h"
#include "engine/Behaviour.h"
#include "engine/Sprite.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"

// The fruit game's start screen: play, and music on or off.
class UIStart : public engine::Behaviour {
public:
    ENGINE_TYPE_NAME("UIStart")

    engine::Ref<engine::UI::Button> btnPlay;
    engine::Ref<engine::UI::Button> btnSound;
    engine::Ref<engine::AudioSource> bgSound;
    engine::Ref<engine::UI::Image> imgSound;
    std::array<std::shared_ptr<engine::Sprite>, 2> soundSprite;  // on, off

    void Start() override;
    void OnDestroy() override;

private:
    void onSound();
};
