#pragma once

#include <memory>

#include "engine/Lifetime.h"
#include "script/Hotfix.h"
#include "ui/UIShortcuts.h"

namespace script {
template <class T>
class Binder;
}

// A plain object for panel logic that scripts may use: an initComps hook and a few shortcuts.
class AppPanelBase {
    HOTFIX_CLASS(AppPanelBase, "AppPanelBase", ctor, initComps, userInfo, userTempProxy, userProxy, mainScene,
                 hallView);

public:
    AppPanelBase();
    virtual ~AppPanelBase();
    AppPanelBase(const AppPanelBase&) = delete;
    AppPanelBase& operator=(const AppPanelBase&) = delete;

    virtual void initComps();

    virtual UserVO* userInfo();
    virtual LocalDB::UserTempProxy* userTempProxy();
    virtual UIShortcuts::LevelRow nextTempData();
    virtual UIShortcuts::LevelRow maxTempData();
    virtual UserProxy* userProxy();
    virtual MainScene* mainScene();
    virtual HallView* hallView();
    UIShortcuts::LevelRow tempData();

    // Scripts hold the panel weakly.
    std::weak_ptr<const void> aliveToken() const { return alive_.token(); }

    static void scriptBind(script::Binder<AppPanelBase>& b);

private:
    engine::Lifetime alive_;
};
