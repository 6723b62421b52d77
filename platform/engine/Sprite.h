#pragma once

#include <memory>
#include <string>

#include "engine/Object.h"

namespace engine {

// A picture for the engine's own image widget; here a name and a size.
class Sprite : public Object {
public:
    ENGINE_TYPE_NAME("engine.Sprite")
    static std::shared_ptr<Sprite> Create(std::string name, float width = 0, float height = 0);
    std::string name;
    float width = 0, height = 0;

private:
    Sprite() = default;
};

}  // namespace engine
