#include "ui/UIShortcuts.h"

#include "config/GameConfigTempProxy.h"
#include "config/StatusConfigTempProxy.h"
#include "core/UserProxy.h"
#include "hall/MainScene.h"
#include "hall/MainSceneMediator.h"
#include "match/MatchProxy.h"
#include "rewards/MissionMediator.h"
#include "rewards/UserTaskProxy.h"

UserProxy* UIShortcuts::userProxy() {
    return proxy<UserProxy>();
}

UserVO* UIShortcuts::userInfo() {
    UserProxy* p = userProxy();
    return p && p->UserInfo ? &*p->UserInfo : nullptr;
}

UserHallInfoVO* UIShortcuts::HallInfo() {
    UserProxy* p = userProxy();
    return p && p->HallInfo ? &*p->HallInfo : nullptr;
}

LocalDB::UserTempProxy* UIShortcuts::userTempProxy() {
    return proxy<LocalDB::UserTempProxy>();
}

UIShortcuts::LevelRow UIShortcuts::levelTempData() {
    LocalDB::UserTempProxy* table = userTempProxy();
    UserVO* user = userInfo();
    return table && user ? table->GetLevelInfo(user->level) : nullptr;
}

UIShortcuts::LevelRow UIShortcuts::nextLevelTempData() {
    LocalDB::UserTempProxy* table = userTempProxy();
    UserVO* user = userInfo();
    return table && user ? table->GetNexLevelInfo(user->level) : nullptr;
}

UIShortcuts::LevelRow UIShortcuts::maxLevelTempData() {
    LocalDB::UserTempProxy* table = userTempProxy();
    return table ? table->GetMaxLevel() : nullptr;
}

LocalDB::GameConfigTempProxy* UIShortcuts::gameConfigTempProxy() {
    return proxy<LocalDB::GameConfigTempProxy>();
}

LocalDB::StatusConfigTempProxy* UIShortcuts::StatusConfig() {
    return proxy<LocalDB::StatusConfigTempProxy>();
}

MainScene* UIShortcuts::mainScene() {
    MainSceneMediator* m = MainSceneMediator::GetMediator();
    return m ? m->mainSceneBehavior() : nullptr;
}

HallView* UIShortcuts::hallView() {
    MainScene* scene = mainScene();
    return scene ? scene->hallView.get() : nullptr;
}

MissionMediator* UIShortcuts::MessionMediatorInst() {
    return MissionMediator::GetMediator();
}

UserTaskProxy* UIShortcuts::userTaskProxy() {
    return UserTaskProxy::getProxy();
}

SlotMatch::MatchProxy* UIShortcuts::matchProxy() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RegisterProxy<SlotMatch::MatchProxy>() : nullptr;
}
