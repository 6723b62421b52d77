#pragma once

#include "engine/Behaviour.h"
#include "engine/UIButton.h"

// The fruit game's end screen: back to the start.
class GameOver : public engine::Behaviour {
public:
    ENGINE_TYPE_NAME("GameOver")
    engine::Ref<engine::UI::Button> btnOver;
    void Start() override;
    void OnDestroy() override;
};
