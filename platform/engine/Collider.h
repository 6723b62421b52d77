#pragma once

#include "engine/Component.h"
#include "engine/MathTypes.h"

namespace engine {

class Rigidbody;

// An axis-aligned box in world space.
struct Bounds {
    Vector3 min, max;
    bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
};

// A shape for collisions and ray casts, placed at `center` from its object's
// position and sized by the object's scale (rotation is not taken into account).
class Collider : public Component {
public:
    Vector3 center{};
    bool isTrigger = false;
    bool enabled = true;

    Vector3 worldCenter() const;
    virtual Bounds bounds() const = 0;
    // The body on this object or a parent; none for a static collider.
    Rigidbody* attachedRigidbody() const;
};

class SphereCollider : public Collider {
public:
    ENGINE_TYPE_NAME("engine.SphereCollider")
    float radius = 0.5f;
    float worldRadius() const;
    Bounds bounds() const override;
};

class BoxCollider : public Collider {
public:
    ENGINE_TYPE_NAME("engine.BoxCollider")
    Vector3 size{1, 1, 1};
    Bounds bounds() const override;
};

}  // namespace engine
