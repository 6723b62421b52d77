#pragma once

#include <any>
#include <string>
#include <vector>

#include "script/Hotfix.h"
#include "ui/UIShortcuts.h"
#include "uikit/Component.h"

class HallSocketHandlerProxy;
namespace script {
template <class T>
class Binder;
}

// The component base that initialises itself when the toolkit builds it from its package item:
// initComps, initChildrenCmps, then initialized = true, then UpdateData. Setting UserData refreshes
// the component once it is initialised (so a UserData set during the two set-up steps does not).
class AppUICompBaseV2 : public uikit::Component {
    HOTFIX_CLASS(AppUICompBaseV2, "AppUICompBaseV2", ctor, ConstructFromXML, initChildrenCmps, initComps,
                 UpdateData, userInfo, userTempProxy, userProxy, HallInfo, mainScene, hallView, StatusConfig,
                 showGObjects, hideGObjects, GetChildByPath, UserData, setUserData, gameConfigTempProxy,
                 MessionMediatorInst, userTaskProxy, VipStatusProxy);

public:
    AppUICompBaseV2();

    bool initialized = false;

    // The toolkit built the component from its package item: the set-up order above.
    virtual void ConstructFromXML();
    virtual void initChildrenCmps();
    virtual void initComps();
    virtual void UpdateData();

    // The toolkit's per-object data slot of the component.
    std::any UserData() const;
    void setUserData(std::any value);
    // "a.b.c" from the component itself.
    uikit::Object* GetChildByPath(const std::string& path);
    void showGObjects(const std::vector<std::string>& paths);
    void hideGObjects(const std::vector<std::string>& paths);

    virtual UserVO* userInfo();
    virtual LocalDB::UserTempProxy* userTempProxy();
    UIShortcuts::LevelRow levelTempData();
    virtual UIShortcuts::LevelRow nextLevelTempData();
    virtual UIShortcuts::LevelRow maxLevelTempData();
    virtual UserProxy* userProxy();
    virtual UserHallInfoVO* HallInfo();
    virtual MainScene* mainScene();
    virtual HallView* hallView();
    virtual LocalDB::StatusConfigTempProxy* StatusConfig();
    template <class P = HallSocketHandlerProxy>
    P* hallSocket() {
        return UIShortcuts::proxy<P>();
    }
    LocalDB::GameConfigTempProxy* gameConfigTempProxy();
    MissionMediator* MessionMediatorInst();
    UserTaskProxy* userTaskProxy();
    LocalDB::StatusConfigTempProxy* VipStatusProxy();

    static void scriptBind(script::Binder<AppUICompBaseV2>& b);

protected:
    void onConstruct() final { ConstructFromXML(); }
};
