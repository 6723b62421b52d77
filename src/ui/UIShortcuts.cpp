#include "ui/UIShortcuts.h"

#include "player/UserProxy.h"
#include "hall/MainScene.h"
#include "hall/MainSceneMediator.h"
#include "match/MatchProxy.h"

UserHallInfoVO* UIShortcuts::HallInfo() {
    UserProxy* p = userProxy();
    return p && p->HallInfo ? &*p->HallInfo : nullptr;
}

MainScene* UIShortcuts::mainScene() {
    MainSceneMediator* m = MainSceneMediator::GetMediator();
    return m ? m->mainSceneBehavior() : nullptr;
}

HallView* UIShortcuts::hallView() {
    MainScene* scene = mainScene();
    return scene ? scene->hallView.get() : nullptr;
}

SlotMatch::MatchProxy* UIShortcuts::matchProxy() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    return reg ? reg->RegisterProxy<SlotMatch::MatchProxy>() : nullptr;
}
