#pragma once

#include "slots/engine/SlotServices.h"
#include "ui/FeatureWindows.h"

// The rewards as the lobby reaches them: the inbox and its badge, the weekly rank window, the
// pay-scale offer with its end, the unlocked-game window and the daily wheel.
class RewardsServices : public RewardsWindows {
public:
    int inboxCount() override;
    AppWindowBase* showInbox() override;
    AppWindowBase* makeWeekRankWindow() override;
    std::optional<std::int64_t> payScaleEndTime() override;
    void showPlayNow(std::shared_ptr<const LocalDB::GameConfigTempData> game) override;
    void showPayScaleOffer() override;
    bool wheelHasData() override;
    std::int64_t wheelRefreshTime() override;
    bool wheelEnabled() override;
    bool wheelShown() override;
    void setWheelShown() override;
    void requestWheel() override;
    AppWindowBase* makeDailyBonusView() override;
};

// The big-win notices as the lobby and the machines reach them: the queue the rewards keep from the
// first notice to the logout, nothing while there is none.
class RewardsPushService : public SlotPushService {
public:
    void DelayShowNext() override;
    void PushMine() override;
};
