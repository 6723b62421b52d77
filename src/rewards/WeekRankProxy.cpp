/*
 * Sends the weekly rank's two requests on the lobby channel and registers a handler for each reply
 * under the same action number. Without a channel neither method sends or registers anything.
 */
#include "rewards/WeekRankProxy.h"

#include "core/Services.h"
#include "net/LobbyChannel.h"
#include "net/NetConst.h"

WeekRankProxy* WeekRankProxy::inst() {
    // The handlers are bound to this object's address, so it must live as long as the run.
    static WeekRankProxy instance;
    return &instance;
}

void WeekRankProxy::loadReward() {
    LobbyChannel* lobby = services::get<LobbyChannel>();
    if (!lobby) return;
    lobby->AddHandler(NetConst::ACTIVE_WEEKLY_RANK_GET_REWARDS, NetHandler(this, &WeekRankProxy::onReward));
    lobby->SendMessage(NetConst::ACTIVE_WEEKLY_RANK_GET_REWARDS);
}

void WeekRankProxy::loadInfo(int start, int len) {
    LobbyChannel* lobby = services::get<LobbyChannel>();
    if (!lobby) return;
    ParamVO param;
    param.intValues = {start, len};
    lobby->SendMessage(NetConst::WEEKLY_RANK_GET_INFO, std::move(param));
    lobby->AddHandler(NetConst::WEEKLY_RANK_GET_INFO, NetHandler(this, &WeekRankProxy::onInfo));
}

void WeekRankProxy::onReward(const MessageVO*, int) {}

void WeekRankProxy::onInfo(const MessageVO*, int) {}
