#pragma once

#include <string>

#include "engine/Behaviour.h"

namespace engine::UI {

// The engine's own text widget (not the UI toolkit's), used by a few samples.
class Text : public Behaviour {
public:
    ENGINE_TYPE_NAME("engine.UI.Text")
    std::string text;
};

}  // namespace engine::UI
