#pragma once

#include <memory>
#include <string_view>

#include "engine/AudioClip.h"
#include "engine/Behaviour.h"
#include "engine/MessageReceiver.h"
#include "engine/Prefab.h"

// A fruit or a bomb of the fruit game. Cut once ("OnCut"): a fruit falls apart
// into two halves with a splash and scores 10, a bomb goes off and takes 20.
class FruitControl : public engine::Behaviour, public engine::MessageReceiver {
public:
    ENGINE_TYPE_NAME("FruitControl")

    static constexpr int kFruitPoints = 10;
    static constexpr int kBombPoints = 20;
    static constexpr float kHalfImpulse = 5;

    engine::Prefab halfFruit, Splash, SplashFlat, Firework;
    std::shared_ptr<engine::AudioClip> ac;
    bool dead = false;

    void OnCut();
    bool OnMessage(std::string_view method) override;
};
