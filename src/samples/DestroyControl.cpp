/*
 * Schedules the destruction of its own game object at start.
 */
#include "samples/DestroyControl.h"

#include "engine/Engine.h"

void DestroyControl::Start() {
    Invoke(
        "destroy", [this] { engine::Engine::Destroy(gameObject()); }, kLifetime);
}
