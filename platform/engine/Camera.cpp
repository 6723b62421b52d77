/*
 * Maps between screen pixels and world units for an orthographic view. Both conversions go through
 * a fraction of the view measured from its centre, so each undoes the other while the camera and
 * screen size stay the same.
 */
#include "engine/Camera.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"

namespace engine {

Camera* Camera::main() {
    for (Camera* c : Engine::FindObjectsOfType<Camera>())
        if (c->isMainCamera && c->isActiveAndEnabled()) return c;
    return nullptr;
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector3 at = transform()->position();
    float h = 2 * orthographicSize, w = h * aspect();
    // With orthographicSize 5 on a 1920x1080 screen, h is 10 and w about 17.78; pixel x 1920 lands
    // (1 - 0.5) * 17.78 = 8.89 units right of the camera.
    return {at.x + (screen.x / static_cast<float>(Screen::width()) - 0.5f) * w,
            at.y + (screen.y / static_cast<float>(Screen::height()) - 0.5f) * h, at.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 at = transform()->position();
    float h = 2 * orthographicSize, w = h * aspect();
    return {((world.x - at.x) / w + 0.5f) * static_cast<float>(Screen::width()),
            ((world.y - at.y) / h + 0.5f) * static_cast<float>(Screen::height()), world.z - at.z};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return {ScreenToWorldPoint({screen.x, screen.y, nearClipPlane}), {0, 0, 1}};
}

}  // namespace engine
