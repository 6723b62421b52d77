/*
 * Runs a UI component through its whole set-up in one pass and refreshes it when its data changes.
 * The toolkit's construct call reaches ConstructFromXML, which drives the overridable steps;
 * setUserData writes the toolkit's data slot, and UpdateData is where a subclass reads it back.
 * The initialized flag links the two paths, deciding whether new data causes a refresh at once or
 * waits for the end of set-up. Showing and hiding children goes through GetChildByPath, and the
 * remaining lookups forward to UIShortcuts without caching.
 */
#include "ui/AppUICompBaseV2.h"

#include "config/GameConfigTempProxy.h"
#include "config/StatusConfigTempProxy.h"
#include "core/MvcScriptValues.h"
#include "player/UserHallInfoVO.h"
#include "player/UserProxy.h"
#include "player/UserTaskProxy.h"
#include "player/UserVO.h"
#include "script/HotfixCall.h"
#include "ui/GObjectUtils.h"

AppUICompBaseV2::AppUICompBaseV2() {
    HOTFIX_CTOR_HOOK();
}

void AppUICompBaseV2::ConstructFromXML() {
    HOTFIX_HOOK(ConstructFromXML);
    // The toolkit's own step comes before initComps, so a subclass binds its children after it.
    // The call is qualified because the final onConstruct of this class leads back here.
    uikit::Component::onConstruct();
    initComps();
    initChildrenCmps();
    // Set before UpdateData, so a setUserData made inside UpdateData already counts as a refresh
    // and calls UpdateData again. An override that does so without a condition would never return.
    initialized = true;
    UpdateData();
}

// This step and the two below do nothing natively; they are the points where subclasses and hooks
// add their work. ConstructFromXML runs initComps first, so children bound there can be used here.
void AppUICompBaseV2::initChildrenCmps() {
    HOTFIX_HOOK(initChildrenCmps);
}
void AppUICompBaseV2::initComps() {
    HOTFIX_HOOK(initComps);
}
void AppUICompBaseV2::UpdateData() {
    HOTFIX_HOOK(UpdateData);
}

// Returns the any by value: assigning to the result leaves the slot as it was, and a change has to
// go through setUserData.
std::any AppUICompBaseV2::UserData() const {
    HOTFIX_HOOK(UserData);
    return data();
}

void AppUICompBaseV2::setUserData(std::any value) {
    HOTFIX_HOOK(setUserData, value);
    // Stored before the refresh, so UpdateData reads the new value. Old and new are not compared,
    // so setting an equal value refreshes again. Two sets during initComps cause no refresh of
    // their own; the single UpdateData at the end of ConstructFromXML then sees the second value.
    setData(std::move(value));
    if (initialized) UpdateData();
}

uikit::Object* AppUICompBaseV2::GetChildByPath(const std::string& path) {
    HOTFIX_HOOK(GetChildByPath, path);
    return GObjectUtils::GetChildByPath(this, path);
}

// Resolves the paths one at a time. A path that finds no object is skipped and the rest are still
// handled; an empty list changes nothing.
void AppUICompBaseV2::showGObjects(const std::vector<std::string>& paths) {
    HOTFIX_HOOK(showGObjects, paths);
    for (const std::string& path : paths)
        if (uikit::Object* o = GetChildByPath(path)) o->setVisible(true);
}

void AppUICompBaseV2::hideGObjects(const std::vector<std::string>& paths) {
    HOTFIX_HOOK(hideGObjects, paths);
    for (const std::string& path : paths)
        if (uikit::Object* o = GetChildByPath(path)) o->setVisible(false);
}

UserVO* AppUICompBaseV2::userInfo() {
    HOTFIX_HOOK(userInfo);
    return UIShortcuts::userInfo();
}

LocalDB::UserTempProxy* AppUICompBaseV2::userTempProxy() {
    HOTFIX_HOOK(userTempProxy);
    return UIShortcuts::userTempProxy();
}

UIShortcuts::LevelRow AppUICompBaseV2::levelTempData() {
    return UIShortcuts::levelTempData();
}
UIShortcuts::LevelRow AppUICompBaseV2::nextLevelTempData() {
    return UIShortcuts::nextLevelTempData();
}
UIShortcuts::LevelRow AppUICompBaseV2::maxLevelTempData() {
    return UIShortcuts::maxLevelTempData();
}

UserProxy* AppUICompBaseV2::userProxy() {
    HOTFIX_HOOK(userProxy);
    return UIShortcuts::userProxy();
}

UserHallInfoVO* AppUICompBaseV2::HallInfo() {
    HOTFIX_HOOK(HallInfo);
    return UIShortcuts::HallInfo();
}

MainScene* AppUICompBaseV2::mainScene() {
    HOTFIX_HOOK(mainScene);
    return UIShortcuts::mainScene();
}

HallView* AppUICompBaseV2::hallView() {
    HOTFIX_HOOK(hallView);
    return UIShortcuts::hallView();
}

LocalDB::StatusConfigTempProxy* AppUICompBaseV2::StatusConfig() {
    HOTFIX_HOOK(StatusConfig);
    return UIShortcuts::StatusConfig();
}

LocalDB::GameConfigTempProxy* AppUICompBaseV2::gameConfigTempProxy() {
    HOTFIX_HOOK(gameConfigTempProxy);
    return UIShortcuts::gameConfigTempProxy();
}

MissionMediator* AppUICompBaseV2::MessionMediatorInst() {
    HOTFIX_HOOK(MessionMediatorInst);
    return UIShortcuts::MessionMediatorInst();
}

UserTaskProxy* AppUICompBaseV2::userTaskProxy() {
    HOTFIX_HOOK(userTaskProxy);
    return UIShortcuts::userTaskProxy();
}

// Asks UIShortcuts directly and not the virtual StatusConfig above, so a subclass that overrides
// StatusConfig does not change this answer.
LocalDB::StatusConfigTempProxy* AppUICompBaseV2::VipStatusProxy() {
    HOTFIX_HOOK(VipStatusProxy);
    return UIShortcuts::StatusConfig();
}

// The shortcuts into the features (mainScene, hallView, MessionMediatorInst) and the level rows are
// left out: their types are only declared, or do not convert, at this layer.
void AppUICompBaseV2::scriptBind(script::Binder<AppUICompBaseV2>& b) {
    b.name("AppUICompBaseV2")
        .base<uikit::Component>()
        .field("initialized", &AppUICompBaseV2::initialized)
        .hooked(SCRIPT_HOOKED(AppUICompBaseV2, ConstructFromXML))
        .hooked(SCRIPT_HOOKED(AppUICompBaseV2, initChildrenCmps))
        .hooked(SCRIPT_HOOKED(AppUICompBaseV2, initComps))
        .hooked(SCRIPT_HOOKED(AppUICompBaseV2, UpdateData))
        .hookedProperty(SCRIPT_HOOKED(AppUICompBaseV2, UserData))
        // After the hooked getter, so that the value is writable too (through setUserData).
        .property("UserData", &AppUICompBaseV2::UserData, &AppUICompBaseV2::setUserData)
        .hooked(SCRIPT_HOOKED(AppUICompBaseV2, setUserData))
        .hooked(SCRIPT_HOOKED(AppUICompBaseV2, GetChildByPath))
        .hooked(SCRIPT_HOOKED(AppUICompBaseV2, showGObjects))
        .hooked(SCRIPT_HOOKED(AppUICompBaseV2, hideGObjects))
        .hookedProperty(SCRIPT_HOOKED(AppUICompBaseV2, userInfo))
        .hookedProperty(SCRIPT_HOOKED(AppUICompBaseV2, userTempProxy))
        .hookedProperty(SCRIPT_HOOKED(AppUICompBaseV2, userProxy))
        .hookedProperty(SCRIPT_HOOKED(AppUICompBaseV2, HallInfo))
        .hookedProperty(SCRIPT_HOOKED(AppUICompBaseV2, StatusConfig))
        .hookedProperty(SCRIPT_HOOKED(AppUICompBaseV2, gameConfigTempProxy))
        .hookedProperty(SCRIPT_HOOKED(AppUICompBaseV2, userTaskProxy))
        .hookedProperty(SCRIPT_HOOKED(AppUICompBaseV2, VipStatusProxy));
}

SCRIPT_GLOBAL_CLASS(AppUICompBaseV2);
