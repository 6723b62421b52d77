/*
 * Routes a jump id to its window. "W01" and "A01" go through the lobby mediator and do nothing
 * while it, its scene or its view is absent; "A02" needs no lobby.
 */
#include "hall/JumpWindowMgr.h"

#include "hall/HallView.h"
#include "hall/MainScene.h"
#include "hall/MainSceneMediator.h"
#include "ui/FeatureWindows.h"

JumpWindowMgr& JumpWindowMgr::inst() {
    static JumpWindowMgr mgr;
    return mgr;
}

void JumpWindowMgr::open(const std::string& id, const std::string&) {
    MainSceneMediator* lobby = MainSceneMediator::GetMediator();
    if (id == "W01") {
        if (MainScene* scene = lobby ? lobby->mainSceneBehavior() : nullptr) scene->ShowLuckyTurnTable();
    } else if (id == "A01") {
        if (HallView* view = lobby ? lobby->hallView() : nullptr) view->showActivityWindow();
    } else if (id == "A02") {
        ShopWindows::open(ShopWindows::GOLD, "JumpWindowMgr");
    }
}
