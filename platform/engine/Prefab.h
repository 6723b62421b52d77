#pragma once

#include <functional>
#include <string>

#include "engine/GameObject.h"

namespace engine {

// An object template: each instantiation builds a fresh copy of its object tree.
struct Prefab {
    std::string name;
    std::function<GameObject*(Transform* parent)> build;
};

// A new copy of the template (none for an empty template), named like the engine does: name + "(Clone)".
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);

}  // namespace engine
