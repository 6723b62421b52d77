#pragma once

#include <any>
#include <string>
#include <vector>

#include "core/UpdateListener.h"
#include "script/Hotfix.h"
#include "ui/UIShortcuts.h"
#include "uikit/Button.h"
#include "uikit/Window.h"

class HallSocketHandlerProxy;
namespace script {
template <class T>
class Binder;
}

// Base of every window: the order in which a window builds itself on its first show, the opening
// and closing animations, the data it is shown with, child lookup by dotted path, a tab bar and the
// registry shortcuts.
//
// First show: the toolkit's initialisation, initComps, initialized = true, initChildComps, then
// UpdateData. Every show plays a 0.3 s opening animation (scale from 0.1, out-back, fade in);
// every animated hide a 0.3 s closing one (scale to 0.5, out-sine, fade out) that ends in an
// immediate hide. Setting UserData refreshes the window once it is initialised.
class AppWindowBase : public uikit::Window {
    HOTFIX_CLASS(AppWindowBase, "AppWindowBase", ctor, Dispose, OnInit, OnShown, DoShowAnimation,
                 DoHideAnimation, initComps, UpdateData, initChildComps, hideComplete, onTabButtonChanged,
                 userInfo, userTempProxy, userProxy, mainScene, hallView, MessionMediatorInst, userTaskProxy,
                 matchProxy, HallInfo, UserData, setUserData, GetChildByPath, showGObjects, hideGObjects,
                 bindTabs, selectTab, selectTabButton, getSelectTabIdx);

public:
    static constexpr float kAnimationTime = 0.3f;

    AppWindowBase();

    bool initialized = false;
    // Scripts may set and read it; the base neither sets nor reads it.
    bool isCreateComplete = false;
    std::vector<uikit::Ref<uikit::Button>> tabButtons;
    uikit::Ref<uikit::Button> currTabButton;
    bool invalidateBatchingEventFrame = false;

    // The toolkit's per-object data slot of the window itself.
    std::any UserData() const;
    void setUserData(std::any value);

    // "a.b.c" from the content pane: child c of child b of child a. The walk stops at the first
    // object that is not a component (and answers it); none when a name is not found.
    uikit::Object* GetChildByPath(const std::string& path);
    void showGObjects(const std::vector<std::string>& paths);
    void hideGObjects(const std::vector<std::string>& paths);

    // Tabs: binds the buttons at the paths (in order) and selects one of them.
    void bindTabs(const std::vector<std::string>& paths, int selected);
    void selectTab(int index);
    void selectTabButton(uikit::Button* button);
    int getSelectTabIdx();

    // A per-frame handler of the registry's listener signature.
    void OnUpdate2(engine::Object* sender, const MVC::AppRegEventArgs& e);

    // Registry shortcuts, read each time they are asked.
    virtual UserVO* userInfo();
    virtual LocalDB::UserTempProxy* userTempProxy();
    UIShortcuts::LevelRow tempData();
    UIShortcuts::LevelRow nextTempData();
    UIShortcuts::LevelRow maxTempData();
    virtual UserProxy* userProxy();
    virtual MainScene* mainScene();
    virtual HallView* hallView();
    template <class P = HallSocketHandlerProxy>
    P* hallSocket() {
        return UIShortcuts::proxy<P>();
    }
    virtual MissionMediator* MessionMediatorInst();
    virtual UserTaskProxy* userTaskProxy();
    virtual SlotMatch::MatchProxy* matchProxy();
    virtual UserHallInfoVO* HallInfo();

    // The window's disposal: the content pane first, then the toolkit's part.
    virtual void Dispose();
    void dispose() final { Dispose(); }

    static void scriptBind(script::Binder<AppWindowBase>& b);

protected:
    // Life-cycle steps (the toolkit's onInit, onShown and animations run these).
    virtual void OnInit();
    virtual void OnShown();
    virtual void DoShowAnimation();
    virtual void DoHideAnimation();

    // Set-up hooks, empty in the base.
    virtual void initComps();
    virtual void UpdateData();
    virtual void initChildComps();
    // End of the closing animation: hides the window at once (without disposing it).
    virtual void hideComplete();
    virtual void onTabButtonChanged(int index);

private:
    void onInit() final { OnInit(); }
    void onShown() final { OnShown(); }
    void doShowAnimation() final { DoShowAnimation(); }
    void doHideAnimation() final { DoHideAnimation(); }
    void tabClicked(uikit::EventContext& context);
    // Moves `child` in the content pane to lie directly beneath `above`.
    void placeBeneath(uikit::Object* child, uikit::Object* above);
};
