/*
 * Makes a shared sprite from a name and a size.
 */
#include "engine/Sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::string name, float width, float height) {
    // make_shared could not reach the private constructor.
    auto s = std::shared_ptr<Sprite>(new Sprite());
    s->name = std::move(name);
    s->width = width;
    s->height = height;
    return s;
}

}  // namespace engine
