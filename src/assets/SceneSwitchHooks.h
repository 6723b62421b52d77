#pragma once

#include <cstdint>
#include <string>

#include "core/Services.h"

// What a scene switch tells the features above the asset layer; the composition root installs it.
class SceneSwitchHooks {
public:
    virtual ~SceneSwitchHooks() = default;
    // A machine is being entered: the slot state takes its game id and package (scene) name.
    virtual void gameChosen(int32_t gameId, const std::string& packageName) = 0;
    // The loading screen of a switch is gone: the missions' collection panels are cleared.
    virtual void loadingScreenGone() = 0;
};
SLOT_SERVICE(SceneSwitchHooks, "scene switch hooks");
