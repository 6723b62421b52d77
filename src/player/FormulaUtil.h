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
namespace script {
template <class T>
class Binder;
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

    // Scripts see the shortcuts as functions of the table "FormulaUtil", with level() and vip() of
    // the player's record (0 without one).
    static void scriptBind(script::Binder<FormulaUtil>& b);
};
