#pragma once

#include <memory>

#include "core/Services.h"

namespace LocalDB {
struct GameConfigTempData;
}

// The game-package subsystem (the download records and the download queue) as the root mediator
// sees it.
class GamePackages {
public:
    virtual ~GamePackages() = default;
    // The machine that the player's level has just unlocked, none when there is none.
    virtual std::shared_ptr<const LocalDB::GameConfigTempData> findUnlockedGame() = 0;
    // Stops the download queue (at logout).
    virtual void stopGameDownloads() = 0;
};
SLOT_SERVICE(GamePackages, "game packages");
