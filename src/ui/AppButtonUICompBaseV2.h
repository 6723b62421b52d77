/*
 * Gives button classes a fixed set-up sequence and short access to shared player, lobby and
 * configuration objects. The toolkit's construction call enters ConstructFromXML, which runs the
 * empty hooks that subclasses fill in. The accessors keep no state and forward to UIShortcuts.
 */
#pragma once

#include <any>
#include <string>
#include <vector>

#include "ui/UIShortcuts.h"
#include "uikit/Button.h"

// A declaration is enough, since the type is only the default argument of hallSocket and is needed
// in full where that is called.
class HallSocketHandlerProxy;

// The button form of AppUICompBaseV2: the same set-up order once the toolkit has built the button
// from its package item (initComps, initChildrenCmps, initialized = true, UpdateData), the same
// data slot, child lookup and shortcuts.
class AppButtonUICompBaseV2 : public uikit::Button {
public:
    // Turns true after both init hooks, so UpdateData never runs through setUserData on a
    // half-built button.
    bool initialized = false;

    virtual void ConstructFromXML();
    virtual void initChildrenCmps() {}
    virtual void initComps() {}
    virtual void UpdateData() {}

    std::any UserData() const { return data(); }
    void setUserData(std::any value);
    uikit::Object* GetChildByPath(const std::string& path);
    void showGObjects(const std::vector<std::string>& paths);
    void hideGObjects(const std::vector<std::string>& paths);

    virtual UserVO* userInfo() { return UIShortcuts::userInfo(); }
    virtual LocalDB::UserTempProxy* userTempProxy() { return UIShortcuts::userTempProxy(); }
    UIShortcuts::LevelRow levelTempData() { return UIShortcuts::levelTempData(); }
    virtual UIShortcuts::LevelRow nextLevelTempData() { return UIShortcuts::nextLevelTempData(); }
    virtual UIShortcuts::LevelRow maxLevelTempData() { return UIShortcuts::maxLevelTempData(); }
    virtual UserProxy* userProxy() { return UIShortcuts::userProxy(); }
    virtual UserHallInfoVO* HallInfo() { return UIShortcuts::HallInfo(); }
    virtual MainScene* mainScene() { return UIShortcuts::mainScene(); }
    virtual HallView* hallView() { return UIShortcuts::hallView(); }
    virtual LocalDB::StatusConfigTempProxy* StatusConfig() { return UIShortcuts::StatusConfig(); }
    template <class P = HallSocketHandlerProxy>
    P* hallSocket() {
        return UIShortcuts::proxy<P>();
    }
    LocalDB::GameConfigTempProxy* gameConfigTempProxy() { return UIShortcuts::gameConfigTempProxy(); }
    MissionMediator* MessionMediatorInst() { return UIShortcuts::MessionMediatorInst(); }
    UserTaskProxy* userTaskProxy() { return UIShortcuts::userTaskProxy(); }
    // Returns the same proxy as StatusConfig() but asks UIShortcuts directly, so an override of
    // StatusConfig() does not change it.
    LocalDB::StatusConfigTempProxy* VipStatusProxy() { return UIShortcuts::StatusConfig(); }

protected:
    // Final, so subclasses change the set-up through ConstructFromXML or the hooks it calls.
    void onConstruct() final { ConstructFromXML(); }
};
