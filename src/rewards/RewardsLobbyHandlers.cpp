/*
 * Connects the rewards to the lobby channel: three session events and one push action are routed
 * to member functions of a single file-local object. The handlers keep no state of their own; they
 * pass the work on to the proxies, the window manager and the registry, where the notice queue
 * lives from the first notice to the session's end.
 */
#include "rewards/RewardsLobbyHandlers.h"

#include "core/AppReg.h"
#include "net/LobbyChannel.h"
#include "net/NetConst.h"
#include "player/UserProxy.h"
#include "rewards/ActivityProxy.h"
#include "rewards/FacebookProxy.h"
#include "rewards/InboxWindow.h"
#include "rewards/PushComp.h"
#include "rewards/WeekRankProxy.h"
#include "ui/SceneWindowMgr.h"

namespace {

// NetHandler takes this object's address, so it has static lifetime and outlasts the
// subscriptions.
RewardsLobbyHandlers handlers;

}  // namespace

// Both subscribe and unsubscribe build their list here, so the two cannot drift apart. The first
// three entries name an event and leave the action 0; the last has no event and is chosen by its
// action.
std::vector<LobbyChannel::Subscription> RewardsLobbyHandlers::subscriptions() {
    return {
        {LobbyEvent::FirstLogin, 0, NetHandler(&handlers, &RewardsLobbyHandlers::onFirstLogin)},
        {LobbyEvent::MonthCardBought, 0, NetHandler(&handlers, &RewardsLobbyHandlers::onMonthCardBought)},
        {LobbyEvent::SessionEnd, 0, NetHandler(&handlers, &RewardsLobbyHandlers::onSessionEnd)},
        {std::nullopt, NetConst::MODEL_GAME_2_HALL_SYN_PUSH,
         NetHandler(&handlers, &RewardsLobbyHandlers::onNotice)},
    };
}

void RewardsLobbyHandlers::subscribe() {
    LobbyChannel::Subscribe(subscriptions());
}

void RewardsLobbyHandlers::unsubscribe() {
    LobbyChannel::Unsubscribe(subscriptions());
}

void RewardsLobbyHandlers::onFirstLogin(const MessageVO*, int) {
    ActivityProxy* activities = ActivityProxy::inst();
    activities->LoadMonthRewardInfo();
    UserProxy* user = UserProxy::getProxy();
    // Friends are loaded only for a Facebook user; without a user proxy this step is skipped and
    // the rest still loads.
    if (user && user->IsFaceBookUser()) FacebookProxy::inst()->loadFriends();
    WeekRankProxy::inst()->loadReward();
    WeekRankProxy::inst()->loadInfo(0, 100);
    activities->loadActivityInfo();
    activities->LoadPayActives();
}

void RewardsLobbyHandlers::onMonthCardBought(const MessageVO*, int) {
    if (SceneWindowMgr* windows = SceneWindowMgr::instance()) windows->ShowWin<InboxWindow>({}, false, true);
    ActivityProxy::inst()->LoadMonthRewardInfo();
}

void RewardsLobbyHandlers::onNotice(const MessageVO* mess, int action) {
    MVC::AppReg* reg = MVC::AppReg::Instance();
    if (!mess || !reg) return;
    // Made on the first notice; the same queue takes every later one.
    if (PushComp* queue = reg->RegisterProxy<PushComp>()) queue->GetPushVoResult(*mess, action);
}

// Removing the proxy drops its queue; the next session's first notice registers a new one.
void RewardsLobbyHandlers::onSessionEnd(const MessageVO*, int) {
    // The notices were this account's.
    if (MVC::AppReg* reg = MVC::AppReg::Instance()) reg->RemoveProxy<PushComp>();
}
