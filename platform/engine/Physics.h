#pragma once

#include <limits>
#include <vector>

#include "engine/Camera.h"
#include "engine/MathTypes.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a collision entry is told: the other side, and the contact.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    std::vector<ContactPoint> contacts;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    float distance = 0;
    Transform* transform() const;
};

// Components that want collision and trigger entries derive from this too; every
// such component on a collider's object is told.
class CollisionReceiver {
public:
    virtual ~CollisionReceiver() = default;
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
};

// The physics step: in fixed steps of Time::fixedDeltaTime() of scaled time (run
// from the frame's BeforeUpdate hook, at most 8 per frame), every non-kinematic
// body on an active object gains gravity and its pending forces, then moves by its
// velocity; then touching pairs of enabled colliders (at least one with a body)
// start or end their contacts. Detection only: bodies pass through each other.
class Physics {
public:
    static inline Vector3 gravity{0, -9.81f, 0};
    // Off: nothing moves unless Simulate is called.
    static inline bool autoSimulation = true;

    // One step of `step` seconds.
    static void Simulate(float step);

    // Every enabled collider on an active object that the ray meets within
    // maxDistance, nearest first (trigger colliders included).
    static std::vector<RaycastHit> RaycastAll(const Ray& ray,
                                              float maxDistance = std::numeric_limits<float>::infinity());
    static bool Raycast(const Ray& ray, RaycastHit* hit,
                        float maxDistance = std::numeric_limits<float>::infinity());

private:
    friend class Rigidbody;
    static void hook();  // every body makes sure the step runs
};

}  // namespace engine
