/*
 * Answers questions about the current player by combining registry look-ups: the proxies come from
 * the registry, the record from UserProxy, and the level and status rows from a table searched
 * with a value of that record. Nothing is cached, so each call sees the present state and gives
 * null when a link of the chain is missing. The same functions are then bound for scripts, with
 * level and vip added as plain numbers.
 */
#include "player/FormulaUtil.h"

#include "config/GameConfigTempProxy.h"
#include "config/TableScriptValues.h"
#include "core/AppReg.h"
#include "player/UserProxy.h"
#include "player/UserTaskProxy.h"
#include "script/HotfixCall.h"

namespace {

// Null without a registry; callers test the result, not the registry.
template <class P>
P* registered() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RetrieveProxy<P>() : nullptr;
}

}  // namespace

int FormulaUtil::GetFreeConinsE() {
    HOTFIX_STATIC_HOOK(GetFreeConinsE);
    return 0;
}

// Null both without the proxy and while the proxy holds no record. The record goes at logout, so
// fetch it again instead of keeping the pointer.
UserVO* FormulaUtil::userInfo() {
    UserProxy* p = userProxy();
    return p && p->UserInfo ? &*p->UserInfo : nullptr;
}

UserProxy* FormulaUtil::userProxy() {
    HOTFIX_STATIC_HOOK(userProxy);
    return registered<UserProxy>();
}

LocalDB::UserTempProxy* FormulaUtil::userTempProxy() {
    HOTFIX_STATIC_HOOK(userTempProxy);
    return registered<LocalDB::UserTempProxy>();
}

// Needs both the table and a logged-in player; a player at level 12 gets the result of
// GetLevelInfo(12).
FormulaUtil::LevelRow FormulaUtil::levelTempData() {
    LocalDB::UserTempProxy* table = userTempProxy();
    UserVO* user = userInfo();
    return table && user ? table->GetLevelInfo(user->level) : nullptr;
}

// Passes the current level, not level + 1: finding the following row is the table's job.
FormulaUtil::LevelRow FormulaUtil::nextLevelTempData() {
    LocalDB::UserTempProxy* table = userTempProxy();
    UserVO* user = userInfo();
    return table && user ? table->GetNexLevelInfo(user->level) : nullptr;
}

// Does not depend on the player, so it works without a record too.
FormulaUtil::LevelRow FormulaUtil::maxLevelTempData() {
    LocalDB::UserTempProxy* table = userTempProxy();
    return table ? table->GetMaxLevel() : nullptr;
}

LocalDB::GameConfigTempProxy* FormulaUtil::gameConfigTempProxy() {
    HOTFIX_STATIC_HOOK(gameConfigTempProxy);
    return registered<LocalDB::GameConfigTempProxy>();
}

LocalDB::StatusConfigTempProxy* FormulaUtil::StatusConfig() {
    HOTFIX_STATIC_HOOK(StatusConfig);
    return registered<LocalDB::StatusConfigTempProxy>();
}

// Searched by the player's vip value, not the level, despite the name of the table's method.
FormulaUtil::StatusRow FormulaUtil::StatusTemp() {
    LocalDB::StatusConfigTempProxy* table = StatusConfig();
    UserVO* user = userInfo();
    return table && user ? table->GetLevelInfo(user->vip) : nullptr;
}

MissionMediator* FormulaUtil::MessionMediatorInst() {
    HOTFIX_STATIC_HOOK(MessionMediatorInst);
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->FindMediator<MissionMediator>(missionMediatorKey) : nullptr;
}

// Goes through the proxy's own accessor instead of registered().
UserTaskProxy* FormulaUtil::userTaskProxy() {
    HOTFIX_STATIC_HOOK(userTaskProxy);
    return UserTaskProxy::getProxy();
}

// Bound functions that carry a hook line go through hookedFunction, the rest through function.
// Keep that in step with the name list of HOTFIX_CLASS in the header when adding one.
void FormulaUtil::scriptBind(script::Binder<FormulaUtil>& b) {
    b.name(hotfixClassName())
        .staticProperty("missionMediatorKey", [] { return missionMediatorKey; })
        .hookedFunction(SCRIPT_HOOKED_FUNCTION(FormulaUtil, GetFreeConinsE))
        // A copy: the record goes at logout, long before its proxy.
        .function("userInfo", [] { return userInfo(); })
        .hookedFunction(SCRIPT_HOOKED_FUNCTION(FormulaUtil, userProxy))
        .hookedFunction(SCRIPT_HOOKED_FUNCTION(FormulaUtil, userTempProxy))
        .function("levelTempData", &FormulaUtil::levelTempData)
        .function("nextLevelTempData", &FormulaUtil::nextLevelTempData)
        .function("maxLevelTempData", &FormulaUtil::maxLevelTempData)
        .hookedFunction(SCRIPT_HOOKED_FUNCTION(FormulaUtil, gameConfigTempProxy))
        .hookedFunction(SCRIPT_HOOKED_FUNCTION(FormulaUtil, StatusConfig))
        .function("StatusTemp", &FormulaUtil::StatusTemp)
        .hookedFunction(SCRIPT_HOOKED_FUNCTION(FormulaUtil, userTaskProxy))
        .function("level",
                  [] {
                      // The record is looked up once and tested, as it may be absent. 0 then also
                      // stands for "no player", so it cannot be told from a real level 0.
                      UserVO* u = userInfo();
                      return u ? u->level : std::int64_t{0};
                  })
        .function("vip", [] {
            UserVO* u = userInfo();
            return u ? u->vip : std::int64_t{0};
        });
}

SCRIPT_GLOBAL_CLASS(FormulaUtil);
