#pragma once

#include <memory>

#include "engine/Object.h"

namespace engine {

// The engine's asset memory.
class Resources {
public:
    // Frees the data of a loaded asset (a texture's bytes, a text's text, a clip's
    // samples); the object stays, empty. Scene objects cannot be unloaded: ignored.
    static void UnloadAsset(const std::shared_ptr<Object>& asset);
    // Lets every open bundle drop the loaded assets that nobody but the bundle holds;
    // answers how many were dropped.
    static int UnloadUnusedAssets();
};

}  // namespace engine
