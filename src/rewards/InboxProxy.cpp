/*
 * Adds up what waits in the inbox, reading the wheel and month card from their own proxies and the
 * messages from imsList. While imsList is none, counting also calls loadMessage, which lets itself
 * through at most once a day by the time kept in nearLoadMessageTime.
 */
#include "rewards/InboxProxy.h"

#include "core/DateUtil.h"
#include "core/TimeUtil.h"
#include "engine/Debug.h"
#include "rewards/ActivityProxy.h"
#include "rewards/DailyBonusNetProxy.h"

InboxProxy* InboxProxy::inst() {
    static InboxProxy instance;
    return &instance;
}

int InboxProxy::getNumInfos() {
    // The weekly rank rewards are not kept by the client yet: they count 0.
    int count = weeklyInfoIsReaded ? 0 : 1;
    if (auto* wheel = SlotDailyBonus::DailyBonusNetProxy::getProxy(); wheel && wheel->isEnabled()) ++count;
    if (imsList)
        count += static_cast<int>(imsList->size());
    else
        loadMessage();
    const std::optional<UserMonthCardVO>& card = ActivityProxy::inst()->monthCard;
    if (card && card->isGet == 0) ++count;
    return count;
}

void InboxProxy::loadMessage() {
    TimeUtil* clock = TimeUtil::Instance();
    const std::int64_t now = clock ? clock->ServerTime() : 0;
    // The first stamp is 0, so any real server time passes; without a clock now is 0, and 0 - 0 is
    // within a day, so nothing is stamped.
    if (now - nearLoadMessageTime <= DateUtil::DAY_MILLISECONDS) return;
    nearLoadMessageTime = now;
    engine::Debug::LogWarning("inbox: the messages cannot be asked for yet");
}
