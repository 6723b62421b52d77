#pragma once

#include <memory>
#include <string>

#include "engine/Object.h"

namespace engine {

// A picture asset: its size and its encoded bytes (a PNG or JPEG file as it was
// built). Nothing decodes pixels; the size is what layout and atlases go by.
class Texture2D : public Object {
public:
    ENGINE_TYPE_NAME("engine.Texture2D")
    Texture2D(std::string n, int w, int h, std::string b)
        : name(std::move(n)), width(w), height(h), bytes(std::move(b)) {}
    std::string name;
    int width = 0;
    int height = 0;
    std::string bytes;
};

}  // namespace engine
