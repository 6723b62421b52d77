/*
 * Connects the lobby connection to the tournaments: the first login starts a request through
 * MatchNetHandlerProxy, and a reward push becomes a result window followed by the "MatchEnd"
 * notification. subscribe and unsubscribe build the same list, so what one adds the other can take
 * back.
 */
#include "match/MatchLobbyHandlers.h"

#include <cstdint>

#include "core/MvcFacade.h"
#include "match/GameMatchResultRecordVO.h"
#include "match/MatchNetHandlerProxy.h"
#include "match/MatchResultWindow.h"
#include "net/LobbyChannel.h"
#include "net/NetConst.h"
#include "net/ReplyRecords.h"

namespace SlotMatch {

namespace {

// The single object the subscriptions point to: unsubscribing has to name the same one as
// subscribing.
MatchLobbyHandlers handlers;

}  // namespace

std::vector<LobbyChannel::Subscription> MatchLobbyHandlers::subscriptions() {
    return {
        {LobbyEvent::FirstLogin, 0, NetHandler(&handlers, &MatchLobbyHandlers::onFirstLogin)},
        {std::nullopt, NetConst::GAME_MATCH_REWARD_NOTIFY,
         NetHandler(&handlers, &MatchLobbyHandlers::onMatchResult)},
    };
}

void MatchLobbyHandlers::subscribe() {
    LobbyChannel::Subscribe(subscriptions());
}

void MatchLobbyHandlers::unsubscribe() {
    LobbyChannel::Unsubscribe(subscriptions());
}

void MatchLobbyHandlers::onFirstLogin(const MessageVO*, int) {
    if (MatchNetHandlerProxy* match = MatchNetHandlerProxy::getProxy()) match->getMatchJionAndRewardVO();
}

void MatchLobbyHandlers::onMatchResult(const MessageVO* mess, int) {
    if (!mess) return;
    auto vo = net::recordAt<GameMatchResultRecordVO>(*mess, 0, "GameMatchResultRecordVO");
    if (!vo) return;
    // A push without a long value still opens the window, with an amount of 0.
    const std::int64_t money = mess->data && !mess->data->longValues.empty() ? mess->data->longValues[0] : 0;
    MatchResultWindow::show(*vo, money);
    mvc::Facade::Instance().SendNotification("MatchEnd");
}

}  // namespace SlotMatch
