#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "engine/Sprite.h"

namespace engine::UI {

// The engine's own image widget (not the UI toolkit's), used by a few samples.
class Image : public Behaviour {
public:
    ENGINE_TYPE_NAME("engine.UI.Image")
    std::shared_ptr<Sprite> sprite;
};

}  // namespace engine::UI
