#include "rewards/WeekRankProxy.h"

#include "session/HallSocketHandlerProxy.h"
#include "net/NetConst.h"

WeekRankProxy* WeekRankProxy::inst() {
    static WeekRankProxy instance;
    return &instance;
}

void WeekRankProxy::loadReward() {
    HallSocketHandlerProxy* hall = HallSocketHandlerProxy::getProxy();
    if (!hall) return;
    hall->AddHandler(NetConst::ACTIVE_WEEKLY_RANK_GET_REWARDS, NetHandler(this, &WeekRankProxy::onReward));
    hall->SendMessage(NetConst::ACTIVE_WEEKLY_RANK_GET_REWARDS);
}

void WeekRankProxy::loadInfo(int start, int len) {
    HallSocketHandlerProxy* hall = HallSocketHandlerProxy::getProxy();
    if (!hall) return;
    ParamVO param;
    param.intValues = {start, len};
    hall->SendMessage(NetConst::WEEKLY_RANK_GET_INFO, std::move(param));
    hall->AddHandler(NetConst::WEEKLY_RANK_GET_INFO, NetHandler(this, &WeekRankProxy::onInfo));
}

void WeekRankProxy::onReward(const MessageVO*, int) {}

void WeekRankProxy::onInfo(const MessageVO*, int) {}
