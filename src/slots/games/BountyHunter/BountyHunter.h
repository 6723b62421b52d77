#pragma once

#include "engine/Engine.h"

// The machine's entry for the client: its package name (also the name of its scene) and what makes
// its scene.
namespace SlotBountyHunter {

inline constexpr const char* kPackage = "slot3_bountyhunter";

// Makes the scene object with the machine's SlotScene.
engine::Engine::SceneBuilder sceneBuilder();

// Binds the machine's classes to the items of its package (the package must be loaded).
void bindItems();

}  // namespace SlotBountyHunter
