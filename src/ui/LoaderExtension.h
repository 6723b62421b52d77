#pragma once

#include <memory>

#include "core/Services.h"

namespace uikit {
class Loader;
}

// The loader class that every loader the toolkit builds becomes (the asset layer's image loader).
// The client installs the image loader that shows web pictures and bundle textures; without one the
// toolkit's own loader stays.
class LoaderExtension {
public:
    virtual ~LoaderExtension() = default;
    // A new loader; none leaves that one to the toolkit.
    virtual std::unique_ptr<uikit::Loader> createLoader() = 0;
};
SLOT_SERVICE(LoaderExtension, "loader extension");
