#pragma once

#include "script/Hotfix.h"
#include "ui/UIShortcuts.h"
#include "uikit/Component.h"

class HallSocketHandlerProxy;
namespace script {
template <class T>
class Binder;
}

// The older component base: it initialises only when its subclass asks for it. A subclass
// overrides ConstructFromXML to run the base one, then its own initComps (which runs the base
// initComps first, then binds its children), then UpdateData. It has no UserData.
class AppUICompBase : public uikit::Component {
    HOTFIX_CLASS(AppUICompBase, "AppUICompBase", ctor, ConstructFromXML, initComps, UpdateData, userInfo,
                 userTempProxy, userProxy, HallInfo, mainScene, hallView, StatusConfig, gameConfigTempProxy,
                 MessionMediatorInst, userTaskProxy);

public:
    AppUICompBase();

    bool initialized = false;

    // The toolkit built the component from its package item: runs only the toolkit's own step.
    virtual void ConstructFromXML();
    // Marks the component initialised.
    virtual void initComps();
    virtual void UpdateData();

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

    static void scriptBind(script::Binder<AppUICompBase>& b);

protected:
    void onConstruct() final { ConstructFromXML(); }
};
