#pragma once

#include <memory>
#include <string>

#include "engine/Object.h"

namespace engine {

class Texture2D;

// A region of a picture, in pixels (x, y from the picture's top left).
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// A picture for the engine's own image widget: a name and a size, and for a
// sprite of an atlas the atlas texture with the sprite's rectangle in it.
class Sprite : public Object {
public:
    ENGINE_TYPE_NAME("engine.Sprite")
    static std::shared_ptr<Sprite> Create(std::string name, float width = 0, float height = 0);
    std::string name;
    float width = 0, height = 0;
    std::shared_ptr<Texture2D> texture;  // none for a sprite outside an atlas
    PixelRect rect;                      // the sprite within its texture
    PixelRect textureRect;               // the part of the texture it draws (equal to rect: no trimming)

private:
    Sprite() = default;
};

}  // namespace engine
