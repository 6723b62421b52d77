#pragma once

#include "core/Services.h"

namespace uikit {
class Object;
}

// The coin icon of a top bar, the target of the coin effects: none while its scene is not up.
class TopBarCoin {
public:
    virtual ~TopBarCoin() = default;
    virtual uikit::Object* coinIcon() = 0;
};

// The lobby's top bar (the lobby installs it) and the open machine's (the machine scene does).
class LobbyTopBarCoin : public TopBarCoin {};
class GameTopBarCoin : public TopBarCoin {};
SLOT_SERVICE(LobbyTopBarCoin, "lobby top bar coin");
SLOT_SERVICE(GameTopBarCoin, "game top bar coin");
