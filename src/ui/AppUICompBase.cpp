/*
 * Gives UI components a set-up flag, overridable set-up steps and a set of lookups that forward to
 * UIShortcuts. The toolkit's construct call enters through the final onConstruct and goes on to
 * the virtual ConstructFromXML, which leaves initComps and UpdateData to the subclass. The lookups
 * keep nothing here: a call asks UIShortcuts again, so the answer is as current as UIShortcuts
 * makes it.
 */
#include "ui/AppUICompBase.h"

#include "config/GameConfigTempProxy.h"
#include "config/StatusConfigTempProxy.h"
#include "player/UserHallInfoVO.h"
#include "player/UserProxy.h"
#include "player/UserTaskProxy.h"
#include "player/UserVO.h"
#include "script/HotfixCall.h"

AppUICompBase::AppUICompBase() {
    HOTFIX_CTOR_HOOK();
}

void AppUICompBase::ConstructFromXML() {
    HOTFIX_HOOK(ConstructFromXML);
    // The qualified call matters: a plain onConstruct() would land in the final override, which
    // calls ConstructFromXML again, without end.
    uikit::Component::onConstruct();
}

// An override that leaves out this base call also leaves initialized false, even when its own
// children are bound.
void AppUICompBase::initComps() {
    HOTFIX_HOOK(initComps);
    initialized = true;
}

void AppUICompBase::UpdateData() {
    HOTFIX_HOOK(UpdateData);
}

UserVO* AppUICompBase::userInfo() {
    HOTFIX_HOOK(userInfo);
    return UIShortcuts::userInfo();
}

LocalDB::UserTempProxy* AppUICompBase::userTempProxy() {
    HOTFIX_HOOK(userTempProxy);
    return UIShortcuts::userTempProxy();
}

// The three level rows run no hook line, unlike the other lookups. This one is also not virtual,
// while the next and max rows can be overridden.
UIShortcuts::LevelRow AppUICompBase::levelTempData() {
    return UIShortcuts::levelTempData();
}
UIShortcuts::LevelRow AppUICompBase::nextLevelTempData() {
    return UIShortcuts::nextLevelTempData();
}
UIShortcuts::LevelRow AppUICompBase::maxLevelTempData() {
    return UIShortcuts::maxLevelTempData();
}

UserProxy* AppUICompBase::userProxy() {
    HOTFIX_HOOK(userProxy);
    return UIShortcuts::userProxy();
}

UserHallInfoVO* AppUICompBase::HallInfo() {
    HOTFIX_HOOK(HallInfo);
    return UIShortcuts::HallInfo();
}

MainScene* AppUICompBase::mainScene() {
    HOTFIX_HOOK(mainScene);
    return UIShortcuts::mainScene();
}

HallView* AppUICompBase::hallView() {
    HOTFIX_HOOK(hallView);
    return UIShortcuts::hallView();
}

LocalDB::StatusConfigTempProxy* AppUICompBase::StatusConfig() {
    HOTFIX_HOOK(StatusConfig);
    return UIShortcuts::StatusConfig();
}

// From here on the lookups are not virtual: a method of the same name in a subclass hides them and
// is not reached through a base pointer.
LocalDB::GameConfigTempProxy* AppUICompBase::gameConfigTempProxy() {
    HOTFIX_HOOK(gameConfigTempProxy);
    return UIShortcuts::gameConfigTempProxy();
}

MissionMediator* AppUICompBase::MessionMediatorInst() {
    HOTFIX_HOOK(MessionMediatorInst);
    return UIShortcuts::MessionMediatorInst();
}

UserTaskProxy* AppUICompBase::userTaskProxy() {
    HOTFIX_HOOK(userTaskProxy);
    return UIShortcuts::userTaskProxy();
}

// The shortcuts into the features (mainScene, hallView, MessionMediatorInst) and the level rows are
// left out: their types are only declared, or do not convert, at this layer.
void AppUICompBase::scriptBind(script::Binder<AppUICompBase>& b) {
    b.name("AppUICompBase")
        .base<uikit::Component>()
        .field("initialized", &AppUICompBase::initialized)
        .hooked(SCRIPT_HOOKED(AppUICompBase, ConstructFromXML))
        .hooked(SCRIPT_HOOKED(AppUICompBase, initComps))
        .hooked(SCRIPT_HOOKED(AppUICompBase, UpdateData))
        .hookedProperty(SCRIPT_HOOKED(AppUICompBase, userInfo))
        .hookedProperty(SCRIPT_HOOKED(AppUICompBase, userTempProxy))
        .hookedProperty(SCRIPT_HOOKED(AppUICompBase, userProxy))
        .hookedProperty(SCRIPT_HOOKED(AppUICompBase, HallInfo))
        .hookedProperty(SCRIPT_HOOKED(AppUICompBase, StatusConfig))
        .hookedProperty(SCRIPT_HOOKED(AppUICompBase, gameConfigTempProxy))
        .hookedProperty(SCRIPT_HOOKED(AppUICompBase, userTaskProxy));
}

SCRIPT_GLOBAL_CLASS(AppUICompBase);
