#pragma once

#include "uikit/Component.h"

// The free-coins multiplier meter in a machine's top bar ("multiplier" inside "top"). Its bar,
// level-up and countdown are not built yet: it only hides itself for a player without lobby data.
class MultiplierComp : public uikit::Component {
public:
    // Takes the player's multiplier data; hidden when the player has no lobby data.
    void init();
    // At every paid spin that is sent.
    void update();

    static void scriptBind(script::Binder<MultiplierComp>& b);

private:
    bool hasData_ = false;
};
