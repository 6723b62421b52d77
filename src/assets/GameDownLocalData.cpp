/*
 * Keeps one download controller per package name in a process-wide map, and stores download and
 * unlock marks as integers in PlayerPrefs. A lookup by id finds the package name in the
 * configuration table first, so both lookups end at the same controller. The map owns the
 * controllers: the raw pointers handed out are good until reset empties it.
 */
#include "assets/GameDownLocalData.h"

#include "assets/GameDownQueue.h"
#include "config/GameConfigTempProxy.h"
#include "core/AppConst.h"
#include "engine/PlayerPrefs.h"
#include "player/UserProxy.h"

namespace {

// The player the unlock records belong to; "__000__" before a player record is loaded.
std::string unlockUserId() {
    UserProxy* user = UserProxy::getProxy();
    return user && user->UserInfo ? user->UserInfo->userId : std::string("__000__");
}

}  // namespace

std::map<std::string, std::unique_ptr<GameDownLoaderControler>>& GameDownLocalData::cacheDict() {
    static std::map<std::string, std::unique_ptr<GameDownLoaderControler>> dict;
    return dict;
}

GameDownLoaderControler* GameDownLocalData::GetDownByName(const std::string& packageName) {
    auto& dict = cacheDict();
    auto it = dict.find(packageName);
    if (it != dict.end()) return it->second.get();
    // The controller's constructor throws unless CreateLock is set. The destructor clears the flag
    // even when construction throws, so it never stays set after this call.
    struct Lock {
        Lock() { CreateLock = true; }
        ~Lock() { CreateLock = false; }
    } lock;
    auto made = std::make_unique<GameDownLoaderControler>(packageName);
    return dict.emplace(packageName, std::move(made)).first->second.get();
}

GameDownLoaderControler* GameDownLocalData::GetDownById(int32_t id) {
    LocalDB::GameConfigTempProxy* games = LocalDB::GameConfigTempProxy::GetProxy();
    auto row = games ? games->findById(id) : nullptr;
    return row ? GetDownByName(row->PackageName) : nullptr;
}

std::string GameDownLocalData::GameDownKey(const std::string& packageName) {
    return AppConst::GAME_DOWN_KEY_UFIX + packageName;
}

std::string GameDownLocalData::GameDowningKey(const std::string& packageName) {
    return AppConst::GAME_DOWN_ING_KEY_ + packageName;
}

std::string GameDownLocalData::GameUnlockKey(int32_t gameId) {
    // The user id is part of the key, so players sharing a device keep separate unlock records.
    return AppConst::GAME_UNLOCK_KEY + std::to_string(gameId) + unlockUserId();
}

int GameDownLocalData::GetDownFlag(const std::string& packageName) {
    // A package with no record reads 0, the same as one whose mark was cleared.
    return engine::PlayerPrefs::GetInt(GameDownKey(packageName), 0);
}

int GameDownLocalData::GameDowningFlag(const std::string& packageName) {
    return engine::PlayerPrefs::GetInt(GameDowningKey(packageName), 0);
}

void GameDownLocalData::SaveDowningFlag(const std::string& packageName, int flag) {
    engine::PlayerPrefs::SetInt(GameDowningKey(packageName), flag);
    engine::PlayerPrefs::Save();
}

void GameDownLocalData::SaveDownFlag(const std::string& packageName, int falg) {
    // Only a positive flag ends the "downing" mark. Saving 0 leaves it alone, which lets Loader
    // set downing to 1 and then clear the down flag without losing the first.
    if (falg > 0) SaveDowningFlag(packageName, 0);
    engine::PlayerPrefs::SetInt(GameDownKey(packageName), falg);
    engine::PlayerPrefs::Save();
}

int GameDownLocalData::GetUnlockFlag(int32_t gameId) {
    return engine::PlayerPrefs::GetInt(GameUnlockKey(gameId), 0);
}

void GameDownLocalData::SaveUnlockFlag(int32_t gameId) {
    engine::PlayerPrefs::SetInt(GameUnlockKey(gameId), 1);
    engine::PlayerPrefs::Save();
}

std::shared_ptr<const LocalDB::GameConfigTempData> GameDownLocalData::GetUnlockGameDataTemp() {
    UserProxy* user = UserProxy::getProxy();
    LocalDB::GameConfigTempProxy* games = LocalDB::GameConfigTempProxy::GetProxy();
    // Without a player there is no level that could have unlocked a machine.
    if (!user || !user->UserInfo || !games) return nullptr;
    const std::int64_t level = user->UserInfo->level;
    const std::int64_t vip = user->UserInfo->vip;
    // The level must match exactly: at level 10 and vip 2, a row needing level 10 and vip 1 fits,
    // one needing level 9 does not. The first fit in table order wins, and it is returned again
    // until SaveUnlockFlag marks it.
    for (const auto& row : games->GetData())
        if (GetUnlockFlag(row->GameID) == 0 && row->NeedLevel == level && row->NeedVipLevel <= vip)
            return row;
    return nullptr;
}

void GameDownLocalData::reset() {
    // The queue holds the controllers by address: it lets go of them first.
    GameDownQueue::instance().Dispose();
    // The map is emptied before any Dispose runs, so a lookup made meanwhile cannot return a
    // controller being torn down. The controllers are destroyed when `gone` leaves scope, after
    // all were disposed.
    auto gone = std::move(cacheDict());
    cacheDict().clear();
    for (auto& [name, controller] : gone)
        if (controller) controller->Dispose();
    CreateLock = false;
}
