#pragma once

#include "core/AppReg.h"
#include "ui/LobbySceneSource.h"

// The lobby scene as the rewards reach it: through the registered lobby mediator, none outside the
// lobby scene or once the registry is gone.
inline LobbySceneSource* lobbyScene() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? dynamic_cast<LobbySceneSource*>(reg->facade().RetrieveMediator(LobbySceneSource::key))
               : nullptr;
}
