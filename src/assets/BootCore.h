#pragma once

#include "core/Services.h"

// The part of the boot run that lies above the asset layer: the composition root installs it.
class BootCore {
public:
    virtual ~BootCore() = default;
    // Initialises the registry and registers the root mediator (and with it the long-lived proxies
    // and mediators).
    virtual void registerRoot() = 0;
    // Registers the engine scenes the client switches between ("hall", "EmptyScene" and one per
    // machine package of the game configuration), once the tables are loaded.
    virtual void registerScenes() = 0;
};
SLOT_SERVICE(BootCore, "boot core");
