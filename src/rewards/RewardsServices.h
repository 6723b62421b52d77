#pragma once

#include "ui/FeatureWindows.h"

// The rewards as the lobby's bars reach them: the inbox and its badge, the weekly rank window, the
// pay-scale offer's end and the unlocked-game window.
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
