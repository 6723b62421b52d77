#pragma once

#include "engine/Component.h"

namespace engine {

// Draws an object's mesh; here only whether it would be drawn.
class MeshRenderer : public Component {
public:
    ENGINE_TYPE_NAME("engine.MeshRenderer")
    bool enabled = true;
};

}  // namespace engine
