#pragma once

#include <string>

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

    void addRef() { ++refCount; }
    void releaseRef() {
        if (refCount > 0) --refCount;
    }
    void dispose() { disposed = true; }
};

}  // namespace uikit
