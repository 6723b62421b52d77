/*
 * Places collider shapes in the world and derives their axis-aligned bounds from position and
 * scale, read afresh on each call. Without a transform, the local centre and unit scale are used.
 */
#include "engine/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Rigidbody.h"

namespace engine {

Vector3 Collider::worldCenter() const {
    return transform() ? transform()->position() + center.scaled(transform()->lossyScale()) : center;
}

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object, so the nearest body up the hierarchy wins.
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

float SphereCollider::worldRadius() const {
    Vector3 s = transform() ? transform()->lossyScale() : Vector3::one();
    return radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

Bounds SphereCollider::bounds() const {
    Vector3 c = worldCenter();
    float r = worldRadius();
    return {{c.x - r, c.y - r, c.z - r}, {c.x + r, c.y + r, c.z + r}};
}

Bounds BoxCollider::bounds() const {
    Vector3 c = worldCenter();
    Vector3 s = transform() ? transform()->lossyScale() : Vector3::one();
    // Absolute values keep min <= max under a negative scale, which Bounds::Intersects relies on.
    Vector3 h{std::fabs(size.x * s.x) / 2, std::fabs(size.y * s.y) / 2, std::fabs(size.z * s.z) / 2};
    return {c - h, c + h};
}

}  // namespace engine
