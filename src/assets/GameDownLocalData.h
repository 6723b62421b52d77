#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "assets/GameDownLoaderControler.h"

namespace LocalDB {
struct GameConfigTempData;
}

// The download controllers by package name, and the download and unlock records in the
// preferences ("_DG_", "_DG_ING_", "__UNLOCK_KEY__").
class GameDownLocalData {
public:
    static GameDownLoaderControler* GetDownByName(const std::string& packageName);
    // The controller of the game configuration row with that id; none without a row.
    static GameDownLoaderControler* GetDownById(int32_t id);

    static std::string GameDownKey(const std::string& packageName);
    static std::string GameDowningKey(const std::string& packageName);
    static std::string GameUnlockKey(int32_t gameId);

    static int GetDownFlag(const std::string& packageName);
    static int GameDowningFlag(const std::string& packageName);
    static void SaveDowningFlag(const std::string& packageName, int flag);
    static void SaveDownFlag(const std::string& packageName, int falg);
    static int GetUnlockFlag(int32_t gameId);
    static void SaveUnlockFlag(int32_t gameId);
    // The machine the player's level has just unlocked, none when there is none.
    static std::shared_ptr<const LocalDB::GameConfigTempData> GetUnlockGameDataTemp();

    // Forgets every controller (a new run).
    static void reset();

    static std::map<std::string, std::unique_ptr<GameDownLoaderControler>>& cacheDict();
    static inline bool CreateLock = false;
};
