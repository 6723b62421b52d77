#include "samples/FruitControl.h"

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Rigidbody.h"
#include "samples/UIScore.h"

namespace {
engine::GameObject* spawnAt(const engine::Prefab& p, engine::Vector3 at, engine::Quaternion rot = {}) {
    engine::GameObject* go = engine::Instantiate(p);
    if (go) {
        go->transform()->setPosition(at);
        go->transform()->setRotation(rot);
    }
    return go;
}
}  // namespace

bool FruitControl::OnMessage(std::string_view method) {
    if (method != "OnCut") return false;
    OnCut();
    return true;
}

void FruitControl::OnCut() {
    if (dead) return;  // several trail points may meet it in one frame
    dead = true;
    engine::Vector3 at = transform()->position();
    bool bomb = gameObject()->name().find("Bomb") != std::string::npos;
    if (bomb) {
        spawnAt(Firework, at);
    } else {
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* half = spawnAt(halfFruit, at, engine::Random::rotation());
            if (auto* rb = half ? half->GetComponent<engine::Rigidbody>() : nullptr)
                rb->AddForce(engine::Random::onUnitSphere() * kHalfImpulse, engine::ForceMode::Impulse);
        }
        spawnAt(Splash, at);
        spawnAt(SplashFlat, at);
    }
    engine::AudioSource::PlayClipAtPoint(ac, at);
    // The score comes last: a take below 0 loads the end scene, and outside a frame
    // both that and the destruction happen at once, this object with them.
    UIScore* score = UIScore::instance;
    engine::Engine::Destroy(gameObject());
    if (!score) return;
    if (bomb)
        score->TakeScore(kBombPoints);
    else
        score->AddScore(kFruitPoints);
}
