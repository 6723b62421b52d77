/*
 * Turns a force into a velocity change at once, or into acceleration that is stored and adds up
 * over calls.
 */
#include "engine/Rigidbody.h"

#include "engine/Physics.h"

namespace engine {

Rigidbody::Rigidbody() {
    Physics::hook();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // A mass of zero or less counts as 1, so nothing divides by zero.
    float m = mass > 0 ? mass : 1;
    switch (mode) {
        case ForceMode::Impulse:
            velocity = velocity + force * (1 / m);
            break;
        case ForceMode::VelocityChange:
            velocity = velocity + force;
            break;
        case ForceMode::Force:
            pendingAcceleration_ = pendingAcceleration_ + force * (1 / m);
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ = pendingAcceleration_ + force;
            break;
    }
}

}  // namespace engine
