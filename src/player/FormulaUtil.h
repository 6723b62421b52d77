#pragma once

#include <string>

#include "config/StatusConfigTempProxy.h"
#include "config/UserTempProxy.h"
#include "script/Hotfix.h"

class UserProxy;
struct UserVO;
class MissionMediator;
class UserTaskProxy;
namespace LocalDB {
class GameConfigTempProxy;
}

// Shortcuts to the player's record and the tables, each a registry look-up at the
// moment it is read: none when the registry or the proxy is not there.
class FormulaUtil {
    HOTFIX_CLASS(FormulaUtil, "FormulaUtil", GetFreeConinsE, userProxy, userTempProxy, gameConfigTempProxy,
                 StatusConfig, MessionMediatorInst, userTaskProxy);

public:
    using LevelRow = LocalDB::UserTempProxy::RowPtr;
    using StatusRow = LocalDB::StatusConfigTempProxy::RowPtr;

    // The missions mediator's registry key (its full type name).
    static inline const std::string missionMediatorKey = "MissionMediator";

    static int GetFreeConinsE();

    static UserVO* userInfo();
    static UserProxy* userProxy();
    static LocalDB::UserTempProxy* userTempProxy();
    static LevelRow levelTempData();
    static LevelRow nextLevelTempData();
    static LevelRow maxLevelTempData();
    static LocalDB::GameConfigTempProxy* gameConfigTempProxy();
    static LocalDB::StatusConfigTempProxy* StatusConfig();
    static StatusRow StatusTemp();
    // The missions mediator, found under its registry key (its class lives with the rewards).
    static MissionMediator* MessionMediatorInst();
    static UserTaskProxy* userTaskProxy();

    // Gives scripts the global table "FormulaUtil".
    static void exposeToScripts();
};
