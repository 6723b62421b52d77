/*
 * Gives panels access to shared player and lobby objects through UIShortcuts, with points where
 * scripts can step in. Most accessors first pass a hook macro and then forward the call; nothing
 * is cached, so each call asks UIShortcuts again.
 */
#include "ui/AppPanelBase.h"

#include "player/UserProxy.h"
#include "player/UserVO.h"
#include "script/HotfixCall.h"

AppPanelBase::AppPanelBase() {
    HOTFIX_CTOR_HOOK();
}
AppPanelBase::~AppPanelBase() = default;

void AppPanelBase::initComps() {
    HOTFIX_HOOK(initComps);
}

UserVO* AppPanelBase::userInfo() {
    HOTFIX_HOOK(userInfo);
    return UIShortcuts::userInfo();
}

LocalDB::UserTempProxy* AppPanelBase::userTempProxy() {
    HOTFIX_HOOK(userTempProxy);
    return UIShortcuts::userTempProxy();
}

// The three level-row accessors forward directly and have no hook, unlike the others.
UIShortcuts::LevelRow AppPanelBase::nextTempData() {
    return UIShortcuts::nextLevelTempData();
}
UIShortcuts::LevelRow AppPanelBase::maxTempData() {
    return UIShortcuts::maxLevelTempData();
}
UIShortcuts::LevelRow AppPanelBase::tempData() {
    return UIShortcuts::levelTempData();
}

UserProxy* AppPanelBase::userProxy() {
    HOTFIX_HOOK(userProxy);
    return UIShortcuts::userProxy();
}

// This accessor and hallView have hooks in their bodies but are not registered in scriptBind.
MainScene* AppPanelBase::mainScene() {
    HOTFIX_HOOK(mainScene);
    return UIShortcuts::mainScene();
}

HallView* AppPanelBase::hallView() {
    HOTFIX_HOOK(hallView);
    return UIShortcuts::hallView();
}

// The shortcuts into the lobby (mainScene, hallView) and the level rows are left out: their types
// are only declared, or do not convert, at this layer.
void AppPanelBase::scriptBind(script::Binder<AppPanelBase>& b) {
    b.name("AppPanelBase")
        .hooked(SCRIPT_HOOKED(AppPanelBase, initComps))
        .hookedProperty(SCRIPT_HOOKED(AppPanelBase, userInfo))
        .hookedProperty(SCRIPT_HOOKED(AppPanelBase, userTempProxy))
        .hookedProperty(SCRIPT_HOOKED(AppPanelBase, userProxy));
}

SCRIPT_GLOBAL_CLASS(AppPanelBase);
