#pragma once

#include <vector>

#include "engine/AudioSource.h"
#include "engine/Behaviour.h"
#include "engine/Physics.h"
#include "engine/Prefab.h"

// Throws fruits (and now and then a bomb) up from below the screen every few
// seconds, and takes away whatever falls back onto its catcher.
class Spawner : public engine::Behaviour, public engine::CollisionReceiver {
public:
    ENGINE_TYPE_NAME("Spawner")

    engine::AudioSource* popSound = nullptr;
    float spwanTimer = 3;
    float currTime = 0;
    bool isPlaying = true;
    std::vector<engine::Prefab> fruits;
    engine::Prefab Bomb;
    float tmpZ = 0;

    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Throws one of the templates (for tests and the spawn itself).
    engine::GameObject* spawn(const engine::Prefab& prefab);
};
