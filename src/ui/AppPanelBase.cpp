#include "ui/AppPanelBase.h"

#include "player/UserProxy.h"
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

MainScene* AppPanelBase::mainScene() {
    HOTFIX_HOOK(mainScene);
    return UIShortcuts::mainScene();
}

HallView* AppPanelBase::hallView() {
    HOTFIX_HOOK(hallView);
    return UIShortcuts::hallView();
}
