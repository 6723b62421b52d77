#pragma once

#include "engine/Behaviour.h"
#include "engine/MathTypes.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// An orthographic camera looking along +z from its position (rotation is not
// taken into account). Screen points are in pixels from the bottom left; the
// camera sees 2 x orthographicSize world units from bottom to top, and the
// screen's aspect across.
class Camera : public Behaviour {
public:
    ENGINE_TYPE_NAME("engine.Camera")

    float orthographicSize = 5;
    bool orthographic = true;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // Marks the scene's main camera (the engine's "MainCamera" tag).
    bool isMainCamera = false;

    // The first active, enabled camera marked as main; none when there is none.
    static Camera* main();

    // Screen (x, y in pixels, z = distance in front of the camera) to world.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // World to screen (z = distance in front of the camera).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // From the near plane through the screen point, along the view direction.
    Ray ScreenPointToRay(Vector3 screen) const;
    float aspect() const;
};

}  // namespace engine
