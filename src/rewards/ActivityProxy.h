#pragma once

#include <optional>
#include <vector>

#include "player/UserActiveVO.h"
#include "wire/MessageVO.h"

// The player's activities: the month card, the timed activities and the pay-scale offer, each
// loaded from the lobby.
class ActivityProxy {
public:
    static ActivityProxy* inst();

    std::optional<UserMonthCardVO> monthCard;
    std::optional<std::vector<UserTimerActiveVO>> timerActives;
    std::optional<UserPayActiveVO> payActive;

    // The month card state (2000046).
    void LoadMonthRewardInfo();
    // The timed activities (2000101), unless they are held already.
    void loadActivityInfo();
    // The pay-scale offer (2000201).
    void LoadPayActives();
    // The pay-scale offer while it runs (server time before its endTime); none otherwise.
    std::optional<UserPayActiveVO> GetPayActiveInfo() const;

    // Drops what belongs to the account that logs out.
    void Dispose();

private:
    void onMonthCard(const MessageVO* mess, int action);
    void onActivities(const MessageVO* mess, int action);
    void onPayActives(const MessageVO* mess, int action);
};
