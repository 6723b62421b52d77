/*
 * Finds the player's hall data, the lobby's scene and view and the tournament model afresh on each
 * call, keeping nothing. Each link is tested before it is followed, so a missing one gives null.
 */
#include "ui/UIShortcuts.h"

#include "player/UserProxy.h"
#include "ui/LobbySceneSource.h"
#include "ui/ProxyMakers.h"

UserHallInfoVO* UIShortcuts::HallInfo() {
    UserProxy* p = userProxy();
    return p && p->HallInfo ? &*p->HallInfo : nullptr;
}

MainScene* UIShortcuts::mainScene() {
    LobbySceneSource* source = LobbySceneSource::current();
    return source ? source->mainSceneBehavior() : nullptr;
}

HallView* UIShortcuts::hallView() {
    LobbySceneSource* source = LobbySceneSource::current();
    return source ? source->hallView() : nullptr;
}

SlotMatch::MatchProxy* UIShortcuts::matchProxy() {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    // ensure must come before the find, which would otherwise miss a model not registered yet.
    if (!reg || !ProxyMakers::ensure(*reg, matchProxyKey)) return nullptr;
    return reg->FindProxy<SlotMatch::MatchProxy>(matchProxyKey);
}
