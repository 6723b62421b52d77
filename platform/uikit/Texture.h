#pragma once

#include <memory>
#include <string>

#include "uikit/Types.h"

namespace engine {
class Texture2D;
}

namespace uikit {

// A picture the toolkit shows: a package image, or one handed to a loader from
// outside. Nothing is drawn; it carries its size and a reference count for
// whoever shares it.
struct Texture {
    std::string name;  // the item URL or the external source
    float width = 0;
    float height = 0;
    int refCount = 0;
    bool disposed = false;
    // The engine picture shown (downloaded or from a bundle), none for package images; the part
    // of it shown, in pixels and in texture coordinates (0..1).
    std::shared_ptr<engine::Texture2D> picture;
    Rect region;
    Rect uvRect{0, 0, 1, 1};

    void addRef() { ++refCount; }
    void releaseRef() {
        if (refCount > 0) --refCount;
    }
    void dispose() { disposed = true; }
};

}  // namespace uikit
