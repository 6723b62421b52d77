/*
 * Throws one or two random fruits each time currTime reaches spwanTimer, sometimes with a bomb,
 * and destroys what hits the catcher. Clearing isPlaying freezes the timer as well as the throws.
 */
#include "samples/Spawner.h"

#include "engine/Collider.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Rigidbody.h"
#include "engine/Time.h"

void Spawner::Update() {
    if (!isPlaying) return;
    currTime += engine::Time::deltaTime();
    if (currTime < spwanTimer) return;
    int count = engine::Random::Range(0, 2) + 1;
    for (int i = 0; i < count && !fruits.empty(); ++i)
        spawn(fruits[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(fruits.size())))]);
    // The rolls 70 to 99 out of 0 to 99 pass, so a bomb comes with 30 percent of the waves.
    if (engine::Random::Range(0, 100) >= 70) spawn(Bomb);
    currTime = 0;
}

engine::GameObject* Spawner::spawn(const engine::Prefab& prefab) {
    // Gives neighbouring throws different depths: -1, -2 and so on to -11, after which the count
    // returns to 0.
    tmpZ -= 1;
    float x = engine::Random::Range(-8.4f, 8.4f);
    engine::GameObject* go = engine::Instantiate(prefab);
    if (go) {
        go->transform()->setPosition({x, transform()->position().y, tmpZ});
        go->transform()->setRotation(engine::Random::rotation());
        if (auto* rb = go->GetComponent<engine::Rigidbody>()) {
            // Up and towards the middle.
            rb->velocity = {-x * engine::Random::Range(0.2f, 0.8f),
                            -engine::Physics::gravity.y * engine::Random::Range(1.2f, 1.5f), 0};
        }
    }
    if (tmpZ < -10) tmpZ = 0;
    if (popSound) popSound->Play();
    return go;
}

void Spawner::OnCollisionEnter(const engine::Collision& collision) {
    for (const auto& contact : collision.contacts)
        engine::Debug::Log(contact.thisCollider->name() + " hit " + contact.otherCollider->name());
    engine::Engine::Destroy(collision.gameObject);
}
