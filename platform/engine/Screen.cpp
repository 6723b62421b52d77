/*
 * Updates the shared screen size, judging width and height separately.
 */
#include "engine/Screen.h"

namespace engine {

void Screen::SetResolution(int width, int height) {
    if (width > 0) width_ = width;
    if (height > 0) height_ = height;
}

}  // namespace engine
