#pragma once

#include "engine/Component.h"
#include "engine/MathTypes.h"

namespace engine {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// A body the physics step moves: gravity, then its velocity (see Physics).
class Rigidbody : public Component {
public:
    ENGINE_TYPE_NAME("engine.Rigidbody")

    Rigidbody();

    Vector3 velocity{};
    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;  // not moved by the step

    // Impulse and VelocityChange act at once; Force and Acceleration over the next step.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);

private:
    friend class Physics;
    Vector3 pendingAcceleration_{};
};

}  // namespace engine
