#pragma once

#include <string>

#include "core/AppReg.h"

class MainScene;
class HallView;

// The lobby scene as the bases' shortcuts reach it: the lobby scene's mediator implements it and is
// found in the registry under `key` while the lobby scene exists.
class LobbySceneSource {
public:
    // The lobby mediator's registry key (its full type name).
    static inline const std::string key = "MainSceneMediator";

    virtual ~LobbySceneSource() = default;

    // The registered lobby mediator; none outside the lobby scene or once the registry is gone.
    static LobbySceneSource* current() {
        MVC::AppReg* reg = MVC::AppReg::Instance();
        return reg ? dynamic_cast<LobbySceneSource*>(reg->facade().RetrieveMediator(key)) : nullptr;
    }

    // The lobby scene root; none when it is gone.
    virtual MainScene* mainSceneBehavior() const = 0;
    // That scene's lobby view; none without a scene or before the view is built.
    virtual HallView* hallView() const = 0;

    // What the features beside the lobby call on it; each does nothing without the lobby view (or
    // scene). The pay-scale offer when one runs, else the lobby purchase offer:
    virtual void PayScaleActive() = 0;
    // The lobby purchase offer, then the double-experience tip:
    virtual void RequestPayLead() = 0;
    // The daily bonus wheel window of the lobby scene:
    virtual void ShowLuckyTurnTable() = 0;
};
